import QtQuick
import QtQuick.Controls
import Zeltra

// An icon button of a title or filter bar. An icon has no words: `tip` says
// what the button does, shown while the pointer rests on it.
ToolButton {
    id: control

    property string iconName
    property string tip
    property bool mirrorInLeftToRight: false
    property color iconColor: Theme.icon

    contentItem: MaterialIcon {
        name: control.iconName
        size: Theme.appBarIconSize
        color: control.iconColor
        mirrorInLeftToRight: control.mirrorInLeftToRight
    }
    ToolTip.text: tip
    ToolTip.visible: tip !== "" && (hovered || pressed)
    ToolTip.delay: 800
}
