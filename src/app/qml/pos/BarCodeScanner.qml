import QtQuick
import QtQuick.Controls
import Zeltra

// "Open Scanner": a raised button that opens the scanner's dialog. A desktop
// scanner types its code and Enter; each code read is written to the debug
// log.
PrimaryButton {
    id: control
    text: qsTrId("pos_open_scanner")
    minWidth: 0
    buttonHeight: 40
    onClicked: scanner.open()

    PosDialog {
        id: scanner
        objectName: "scannerDialog"
        title: qsTrId("pos_open_scanner")
        onOpened: code.editor && code.editor.forceActiveFocus()
        Input {
            id: code
            objectName: "scannedCode"
            width: parent.width
            label: qsTrId("barcode")
            singleLine: true
            value: ""
            onAccepted: {
                console.debug("Stream Barcode Result: " + code.text)
                code.editor.text = ""
            }
        }
    }
}
