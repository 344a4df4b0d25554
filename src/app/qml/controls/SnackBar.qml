import QtQuick
import QtQuick.Controls
import Zeltra

// A message at the bottom of the window, above everything, for `shownMs`
// milliseconds (4 seconds unless said otherwise); a new message replaces the
// one shown.
Popup {
    id: snack

    property int shownMs: 4000
    property alias text: label.text

    function show(message, durationMs) {
        label.text = message
        shownMs = durationMs > 0 ? durationMs : 4000
        open()
        timer.restart()
    }

    parent: Overlay.overlay
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? parent.height - height - 24 : 0
    width: parent ? Math.min(parent.width - 40, label.implicitWidth + 48) : 0
    padding: 14
    modal: false
    focus: false
    closePolicy: Popup.NoAutoClose

    background: Rectangle {
        radius: 4
        color: "#323232"
    }
    contentItem: Text {
        id: label
        color: "white"
        font.pixelSize: 14
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
    }

    Timer {
        id: timer
        interval: snack.shownMs
        onTriggered: snack.close()
    }
}
