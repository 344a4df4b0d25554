import QtQuick
import QtQuick.Controls
import Zeltra

// Shows the toast queue's current toast at the bottom of the window, 24 from
// the sides and 50 above the bottom, fading out at the end of its time.
Item {
    id: overlay

    Rectangle {
        id: toast
        objectName: "toast"
        visible: ToastQueue.showing
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 50
        width: Math.min(label.implicitWidth + 48, overlay.width - 48)
        height: label.implicitHeight + 24
        radius: 25
        color: ToastQueue.color
        opacity: ToastQueue.fading ? 0 : 1
        Behavior on opacity {
            enabled: ToastQueue.fading
            NumberAnimation { duration: ToastQueue.fadeMs }
        }

        ThemedText {
            id: label
            objectName: "toastText"
            anchors.centerIn: parent
            width: Math.min(implicitWidth, overlay.width - 96)
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: ToastQueue.text
            role: Theme.bodyMedium
            font.pixelSize: 14
            // Black reads on all three toast colours; white would not on green or orange.
            color: Theme.toastText
        }
    }
}
