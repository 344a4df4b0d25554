import QtQuick
import QtQuick.Controls
import Zeltra

// The save action of an editor's title bar that is always active.
ToolButton {
    signal save

    ToolTip.text: qsTrId("saveTip")
    ToolTip.visible: hovered
    ToolTip.delay: 800
    contentItem: MaterialIcon {
        name: Icons.save
        size: Theme.appBarIconSize
    }
    onClicked: save()
}
