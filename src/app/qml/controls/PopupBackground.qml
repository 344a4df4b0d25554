import QtQuick
import Zeltra

// The background of dialogs and drop-down lists: a rounded card with a soft
// shadow, drawn by hand for the reason BarBackground gives.
Item {
    property alias color: face.color
    CardShadow {
        target: face
    }
    Rectangle {
        id: face
        anchors.fill: parent
        radius: 4
        color: Theme.card
    }
}
