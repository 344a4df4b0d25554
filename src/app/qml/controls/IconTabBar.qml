import QtQuick
import QtQuick.Controls
import Zeltra

// The tab bar of a form with several pages: one icon tab per entry of `tabs`
// ({ "icon": an Icons name, "name": the tab's objectName }), drawn in `color`.
// A page shows while `currentIndex` is its index.
TabBar {
    id: bar
    property var tabs: []
    property color color: Theme.accent

    Repeater {
        model: bar.tabs
        TabButton {
            objectName: modelData.name
            contentItem: MaterialIcon {
                name: modelData.icon
                color: bar.color
                horizontalAlignment: Text.AlignHCenter
            }
        }
    }
}
