import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zeltra

// The selling screen of a point of sale whose open shift another employee
// opened: whose it is and since when; the cashier continues in it, or closes
// it (the close needs the right to manage points of sale, as an owner has).
PosDialog {
    id: dialog
    objectName: "shiftOtherDialog"
    title: qsTrId("shift_other_title")
    closePolicy: Popup.NoAutoClose

    property var shift
    signal closeRequested

    ThemedText {
        objectName: "shiftOwner"
        width: parent.width
        wrapMode: Text.Wrap
        text: dialog.shift ? qsTrId("shift_other_text").arg(dialog.shift.ownerName).arg(dialog.shift.openedAt) : ""
    }

    RowLayout {
        width: parent.width
        spacing: 12
        ButtonOutline {
            objectName: "shiftOtherClose"
            minWidth: 0
            Layout.fillWidth: true
            text: qsTrId("shift_close_button")
            onClicked: {
                Permissions.authorize("ManagePointOfSale").then((granted) => {
                    if (!granted) {
                        ToastQueue.warning(qsTrId("shift_close_refused"))
                        return
                    }
                    dialog.close()
                    dialog.closeRequested()
                })
            }
        }
        PrimaryButton {
            objectName: "shiftOtherContinue"
            minWidth: 0
            Layout.fillWidth: true
            text: qsTrId("shift_continue")
            onClicked: dialog.close()
        }
    }
}
