import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Zeltra

// The frame of every signed-in page: a title bar with the drawer button at the
// start, the title, and at the end the extra actions, the add button (when
// shown and its route is granted) and the back arrow; an optional bar under it (AppBar1); the body with
// a margin of 20; an optional floating action at the bottom centre; and the
// drawer, opening from the start side. A form page (`form: true`) keeps its
// body at most Theme.formMaxWidth wide, centred, on a wide window; lists use
// the whole width.
RoutePage {
    id: page

    property Item bottomBar: null
    property list<Item> extraActions
    property bool showAddButton: false
    // The route of the page's editor (the add button and a list's edit buttons).
    property string addRoute
    // The user may open that editor: a list shows its add and edit buttons
    // only then.
    readonly property bool mayEdit: addAccess.granted
    property Item floatingAction: null
    property bool form: false
    // Called whenever the page shows once more, after a page above it was
    // closed (an editor that saved): a list reads its rows anew.
    property var reload: null
    // The objectGuid of the row an editor above this page just saved: a list
    // brings it into view (RenderStreamList's showRow).
    property string savedRow
    property bool shownOnce: false
    StackView.onActivated: {
        if (shownOnce && typeof reload === "function")
            reload()
        shownOnce = true
    }
    default property alias body: bodySlot.data
    readonly property var drawer: drawerLoader.item

    header: ToolBar {
        id: bar
        Material.background: Theme.card
        Material.foreground: Theme.brand
        background: BarBackground {}
        implicitHeight: titleRow.height + bottomSlot.height

        RowLayout {
            id: titleRow
            width: parent.width
            height: 56
            spacing: 0

            Item {
                Layout.preferredWidth: 100
                Layout.fillHeight: true
                BarIconButton {
                    id: menuButton
                    objectName: "menuButton"
                    anchors.left: parent.left
                    anchors.verticalCenter: parent.verticalCenter
                    iconName: Icons.menu
                    tip: qsTrId("menuTip")
                    onClicked: page.openDrawer()
                }
            }

            ThemedText {
                objectName: "pageTitle"
                Layout.fillWidth: true
                text: page.title
                role: Theme.barTitle
                elide: Text.ElideRight
            }

            Row {
                Layout.alignment: Qt.AlignVCenter
                children: page.extraActions
            }

            RouteAccess {
                id: addAccess
                route: page.addRoute
            }
            BarIconButton {
                id: addButton
                objectName: "addButton"
                visible: page.showAddButton && addAccess.granted
                iconName: Icons.addCircle
                tip: qsTrId("addNewItems")
                onClicked: Navigator.pushNamed(page.addRoute)
            }

            // A right-pointing arrow is "back" in Arabic; in English it points left.
            BarIconButton {
                objectName: "backButton"
                // Nothing to go back to on the first page.
                visible: Navigator.depth > 1
                iconName: Icons.arrowCircleRight
                mirrorInLeftToRight: true
                tip: qsTrId("backTip")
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
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.topMargin: 20
        anchors.bottomMargin: 20
        width: page.form ? Math.min(parent.width - 40, Theme.formMaxWidth) : parent.width - 40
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

    // The drawer is made in the background once the page is up (it reads the
    // stores and asks the permissions): made with the page, it held back the
    // page's first frame. Opening it before it is made finishes it at once.
    Loader {
        id: drawerLoader
        asynchronous: true
        sourceComponent: EndDrawerCustom {
            routeName: page.routeName
            interactive: page.StackView.status === StackView.Active
        }
    }
    function openDrawer() {
        drawerLoader.asynchronous = false
        drawerLoader.item.open()
    }
}
