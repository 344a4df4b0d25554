import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zeltra

// Before the first sale of a point of sale, and after a close: the opening
// float, one amount per currency of the store (empty counts as 0), typed in
// the currency's display. Not closed by a tap outside: the selling screen
// sells only inside an open shift; "Back" leaves the screen.
PosDialog {
    id: dialog
    objectName: "shiftOpenDialog"
    title: qsTrId("shift_open_title")
    closePolicy: Popup.NoAutoClose

    property var shift

    // Empty fields and amounts each time it shows.
    onAboutToShow: {
        for (let i = 0; i < floats.count; ++i) {
            const input = floats.itemAt(i)
            if (input && input.editor)
                input.editor.text = ""
        }
        if (dialog.shift)
            dialog.shift.clearAmounts()
    }

    ThemedText {
        width: parent.width
        wrapMode: Text.Wrap
        text: qsTrId("shift_open_hint")
    }

    Repeater {
        id: floats
        model: dialog.shift ? dialog.shift.currencies : null
        delegate: Input {
            required property int index
            required property string code
            objectName: "float_" + code
            width: parent ? parent.width : 240
            label: qsTrId("shift_float_of").arg(code)
            valueType: "real"
            singleLine: true
            emptyAllowed: true
            value: null
            setter: (amount) => dialog.shift.changeAmount(index, amount)
            onAccepted: openButton.clicked()
        }
    }

    RowLayout {
        width: parent.width
        spacing: 12
        ButtonOutline {
            objectName: "shiftOpenBack"
            minWidth: 0
            Layout.fillWidth: true
            text: qsTrId("shift_back")
            onClicked: {
                dialog.close()
                Navigator.popRoute(true)
            }
        }
        PrimaryButton {
            id: openButton
            objectName: "shiftOpenButton"
            minWidth: 0
            Layout.fillWidth: true
            enabled: dialog.shift && !dialog.shift.busy
            text: qsTrId("shift_open_button")
            onClicked: dialog.shift.open()
        }
    }
}
