import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Zeltra

// The frame of every signed-in page: a title bar with the drawer button at the
// start, the title, and at the end the extra actions, the add button (when
// shown) and the back arrow; an optional bar under it (AppBar1); the body with
// a margin of 20; an optional floating action at the bottom centre; and the
// drawer, opening from the start side.
RoutePage {
    id: page

    property Item bottomBar: null
    property list<Item> extraActions
    property bool showAddButton: false
    property string addRoute
    property Item floatingAction: null
    default property alias body: bodySlot.data
    readonly property alias drawer: drawer

    header: ToolBar {
        id: bar
        Material.background: Theme.card
        Material.foreground: Theme.brand
        Material.elevation: 4
        implicitHeight: titleRow.height + bottomSlot.height

        RowLayout {
            id: titleRow
            width: parent.width
            height: 56
            spacing: 0

            Item {
                Layout.preferredWidth: 100
                Layout.fillHeight: true
                ToolButton {
                    id: menuButton
                    objectName: "menuButton"
                    anchors.left: parent.left
                    anchors.verticalCenter: parent.verticalCenter
                    contentItem: MaterialIcon {
                        name: Icons.menu
                        size: Theme.appBarIconSize
                    }
                    onClicked: drawer.open()
                }
            }

            ThemedText {
                objectName: "pageTitle"
                Layout.fillWidth: true
                text: page.title
                role: Theme.titleLarge
                color: Theme.brand
                elide: Text.ElideRight
            }

            Row {
                Layout.alignment: Qt.AlignVCenter
                children: page.extraActions
            }

            ToolButton {
                id: addButton
                objectName: "addButton"
                visible: page.showAddButton
                contentItem: MaterialIcon {
                    name: Icons.addCircle
                    size: Theme.appBarIconSize
                }
                ToolTip.text: "Add new Items"
                ToolTip.delay: 2000
                ToolTip.visible: hovered || pressed
                onClicked: Navigator.pushNamed(page.addRoute)
            }

            ToolButton {
                objectName: "backButton"
                contentItem: MaterialIcon {
                    name: Icons.arrowCircleRight
                    size: Theme.appBarIconSize
                }
                onClicked: Navigator.popRoute(true)
            }

            Item {
                Layout.preferredWidth: 8
            }
        }

        Item {
            id: bottomSlot
            y: titleRow.height
            width: parent.width
            height: page.bottomBar ? page.bottomBar.implicitHeight : 0
            data: page.bottomBar ? [page.bottomBar] : []
            onChildrenChanged: if (page.bottomBar) page.bottomBar.width = Qt.binding(() => bottomSlot.width)
        }
    }

    Item {
        id: bodySlot
        objectName: "body"
        anchors.fill: parent
        anchors.margins: 20
    }

    Item {
        id: floatingSlot
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 16
        width: childrenRect.width
        height: childrenRect.height
        z: 1
        data: page.floatingAction ? [page.floatingAction] : []
    }

    EndDrawerCustom {
        id: drawer
        routeName: page.routeName
        interactive: page.StackView.status === StackView.Active
    }
}
