import QtQuick
import Zeltra

// The background of a title bar: the card colour with a soft shadow below.
// Drawn by hand: the Material elevation is a layer effect, which draws
// nothing (not even the bar's colour) under the software renderer.
Rectangle {
    color: Theme.card
    Rectangle {
        anchors.top: parent.bottom
        width: parent.width
        height: 4
        gradient: Gradient {
            GradientStop { position: 0; color: Qt.rgba(0, 0, 0, 0.18) }
            GradientStop { position: 1; color: "transparent" }
        }
    }
}
