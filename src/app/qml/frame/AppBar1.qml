import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Zeltra

// The filter bar under a list's title bar: a filter icon and the title at the
// start, a grid-or-list toggle at the end. The filter icon opens a panel from
// the bottom (a third of the window high) with the secondary title bar and the
// filter content; it does nothing when neither is given. The title is
// "Filter" unless the page gives its own.
Item {
    id: bar

    property Component secondaryAppBar: null
    property Component filterPanel: null
    property string title: qsTrId("filter")
    property bool grid: true
    property bool showLayoutToggle: false
    readonly property bool canFilter: secondaryAppBar !== null || filterPanel !== null
    readonly property alias panel: panel

    implicitHeight: 56

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 20
        anchors.rightMargin: 20
        anchors.topMargin: 10
        anchors.bottomMargin: 10
        spacing: 0

        BarIconButton {
            objectName: "filterButton"
            implicitWidth: 36
            implicitHeight: 36
            padding: 0
            // Only where the page has a filter: a button that opens nothing is not shown.
            visible: bar.canFilter
            iconName: Icons.filterList
            tip: qsTrId("filterTip")
            onClicked: if (bar.canFilter) panel.open()
        }

        Item {
            Layout.preferredWidth: 10
        }

        ThemedText {
            Layout.fillWidth: true
            text: bar.title
            role: Theme.barTitle
        }

        BarIconButton {
            objectName: "layoutToggle"
            implicitWidth: 36
            implicitHeight: 36
            padding: 0
            // Only where the page lays its rows out by `grid`.
            visible: bar.showLayoutToggle
            iconName: bar.grid ? Icons.apps : Icons.list
            tip: qsTrId("layoutTip")
            onClicked: bar.grid = !bar.grid
        }
    }

    Drawer {
        id: panel
        edge: Qt.BottomEdge
        parent: Overlay.overlay
        width: parent ? parent.width : 0
        height: (parent ? parent.height : 600) / 3 + Qt.inputMethod.keyboardRectangle.height
        interactive: opened
        Material.background: Theme.surface
        background: Rectangle {
            color: Theme.surface
        }
        Overlay.modal: Rectangle {
            color: Qt.rgba(0, 0, 0, 0.54)
        }

        contentItem: Column {
            LayoutMirroring.enabled: MyApp.rightToLeft
            LayoutMirroring.childrenInherit: true

            Loader {
                id: secondaryLoader
                width: parent.width
                sourceComponent: bar.secondaryAppBar
            }
            Connections {
                target: secondaryLoader.item
                ignoreUnknownSignals: true
                function onCloseRequested() { panel.close() }
            }

            Loader {
                anchors.horizontalCenter: parent.horizontalCenter
                width: parent.width - 40
                sourceComponent: bar.filterPanel
            }
        }
    }
}
