import QtQuick
import QtQuick.Controls
import Zeltra

// A small square icon button: 30 by 30, corners of 10, a white icon of 15 on
// `color` (the theme's accent, the brand darkened so that the white icon
// reads on it).
AbstractButton {
    id: control

    property string iconName
    property color color: Theme.accent
    // What the button does, shown while the pointer rests on it.
    property string tip

    implicitWidth: 30
    implicitHeight: 30
    hoverEnabled: true

    contentItem: MaterialIcon {
        name: control.iconName
        size: 15
        color: Theme.textOnAccent
    }

    ToolTip.text: tip
    ToolTip.visible: tip !== "" && hovered
    ToolTip.delay: 800

    background: Rectangle {
        radius: 10
        color: control.down ? Qt.darker(control.color, 1.2)
                            : control.hovered ? Qt.lighter(control.color, 1.15) : control.color
    }
}
