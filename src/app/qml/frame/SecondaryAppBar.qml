import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zeltra

// The title bar of the filter panel: a red close button at the start and the
// title "Filter".
Item {
    id: bar

    signal closeRequested

    implicitHeight: 50

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        spacing: 8

        ToolButton {
            objectName: "closePanel"
            contentItem: MaterialIcon {
                name: Icons.close
                size: Theme.appBarIconSize
                color: Theme.red
            }
            onClicked: bar.closeRequested()
        }

        ThemedText {
            Layout.fillWidth: true
            text: qsTrId("filter")
            role: Theme.barTitle
        }
    }
}
