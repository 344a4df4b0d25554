import QtQuick
import QtQuick.Controls
import Zeltra

// "Open Scanner": a raised button that opens the scanner's dialog. A desktop
// scanner types its code and Enter into the dialog's field (or the cashier
// types it); each code is looked up and adds one of its product. The dialog
// stays open for the next code.
PrimaryButton {
    id: control

    // The cart the codes go to.
    property var bloc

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
                const text = code.text
                code.editor.text = ""
                if (control.bloc)
                    control.bloc.scanBarcode(text)
            }
        }
    }
}
