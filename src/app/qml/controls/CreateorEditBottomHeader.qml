import QtQuick
import QtQuick.Controls
import Zeltra

// The save action of an editor's title bar: brand-coloured and active while
// `valid` is true, grey and inactive otherwise.
ToolButton {
    id: control

    property var valid
    readonly property bool active: valid === true

    signal save

    enabled: active
    ToolTip.text: qsTrId("saveTip")
    ToolTip.visible: hovered
    ToolTip.delay: 800
    contentItem: MaterialIcon {
        name: Icons.save
        size: Theme.appBarIconSize
        color: control.active ? Theme.brand : Theme.grey
    }
    onClicked: if (active) save()
}
