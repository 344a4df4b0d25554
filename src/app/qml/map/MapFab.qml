import QtQuick
import QtQuick.Controls
import Zeltra

// A small floating round button over the map: 40 across, a white icon on
// the theme's primary colour, with the card shadow under it.
AbstractButton {
    id: control

    property string iconName
    property color color: Theme.primary

    implicitWidth: 40
    implicitHeight: 40
    hoverEnabled: true
    focusPolicy: Qt.NoFocus

    contentItem: MaterialIcon {
        name: control.iconName
        size: 22
        color: Theme.textOnAccent
    }

    background: Item {
        CardShadow {
            target: disc
            opacity: 0.5
        }
        Rectangle {
            id: disc
            anchors.fill: parent
            radius: width / 2
            color: control.down ? Qt.darker(control.color, 1.2)
                                : control.hovered ? Qt.lighter(control.color, 1.1) : control.color
        }
    }
}
