import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Zeltra

// The navigation drawer: the logo and the store selector, then the entries,
// each shown only once its permission is granted. Every opening reloads the
// stores and asks the permissions again.
Drawer {
    id: drawer

    // The name of the route the drawer is shown in; its entry is selected.
    property string routeName
    property int generation: 0
    readonly property alias storeSelector: selector

    parent: Overlay.overlay
    width: 304
    height: parent ? parent.height : 0
    edge: MyApp.rightToLeft ? Qt.RightEdge : Qt.LeftEdge
    Material.background: Theme.surface
    background: Rectangle {
        color: Theme.surface
    }
    Overlay.modal: Rectangle {
        color: Qt.rgba(0, 0, 0, 0.54)
    }
    Material.foreground: Theme.foreground

    function refresh() {
        const run = ++generation
        selector.reload()
        const gated = [products, pointsOfSale, sales, customers, employees, vendors, warehouses]
        for (const entry of gated) {
            entry.granted = false
            Permissions.authorize(entry.permission).then(function (granted) {
                if (run === drawer.generation)
                    entry.granted = granted
            })
        }
    }

    function go(route) {
        close()
        Navigator.pushNamed(route)
    }

    onAboutToShow: refresh()

    StoreSelector {
        id: selector
    }

    contentItem: Flickable {
        LayoutMirroring.enabled: MyApp.rightToLeft
        LayoutMirroring.childrenInherit: true
        contentHeight: column.implicitHeight
        clip: true

        Column {
            id: column
            width: parent.width

            Column {
                width: parent.width
                topPadding: 16
                bottomPadding: 16
                spacing: 25

                Row {
                    anchors.left: parent.left
                    anchors.leftMargin: 16
                    spacing: 5
                    Image {
                        width: 24
                        height: 24
                        sourceSize: Qt.size(48, 48)
                        source: "qrc:/qt/qml/Zeltra/assets/icons/Logo.min.svg"
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    ThemedText {
                        text: qsTrId("homePageTitle")
                        role: Theme.barTitle
                        anchors.verticalCenter: parent.verticalCenter
                    }
                }

                StoreSelectorBox {
                    anchors.left: parent.left
                    anchors.leftMargin: 16
                    width: parent.width - 32
                    selector: selector
                }
            }

            DrawarTitle {
                objectName: "entry_storeList"
                readonly property string route: "storeList"
                width: parent.width
                iconName: Icons.store
                title: qsTrId("stores")
                selected: drawer.routeName === route
                onClicked: drawer.go(route)
            }
            DrawarTitle {
                id: products
                objectName: "entry_productList"
                readonly property string route: "productList"
                readonly property string permission: "AccessProducts"
                property bool granted: false
                visible: granted
                width: parent.width
                iconName: Icons.addShoppingCart
                title: qsTrId("products")
                selected: drawer.routeName === route
                onClicked: drawer.go(route)
            }
            DrawarTitle {
                id: pointsOfSale
                objectName: "entry_pointofSalseList"
                readonly property string route: "pointofSalseList"
                readonly property string permission: "AccessPointOfSale"
                property bool granted: false
                visible: granted
                width: parent.width
                iconName: Icons.pointOfSale
                title: qsTrId("poss")
                selected: drawer.routeName === route
                onClicked: drawer.go(route)
            }
            DrawarTitle {
                id: sales
                objectName: "entry_posHistory"
                readonly property string route: "posHistory"
                readonly property string permission: "AccessPointOfSale"
                property bool granted: false
                visible: granted
                width: parent.width
                iconName: Icons.history
                title: qsTrId("history_title")
                selected: drawer.routeName === route
                onClicked: drawer.go(route)
            }
            DrawarTitle {
                id: customers
                objectName: "entry_customersList"
                readonly property string route: "customersList"
                readonly property string permission: "AccessCustomers"
                property bool granted: false
                visible: granted
                width: parent.width
                iconName: Icons.person
                title: qsTrId("customers")
                subtitle: qsTrId("beta")
                selected: drawer.routeName === route
                onClicked: drawer.go(route)
            }
            DrawarTitle {
                id: employees
                objectName: "entry_employeeList"
                readonly property string route: "employeeList"
                readonly property string permission: "AccessEmployees"
                property bool granted: false
                visible: granted
                width: parent.width
                iconName: Icons.person
                title: qsTrId("employees")
                subtitle: qsTrId("beta")
                selected: drawer.routeName === route
                onClicked: drawer.go(route)
            }
            DrawarTitle {
                id: vendors
                objectName: "entry_vendorList"
                readonly property string route: "vendorList"
                readonly property string permission: "AccessSuppliers"
                property bool granted: false
                visible: granted
                width: parent.width
                iconName: Icons.person
                title: qsTrId("vendors")
                subtitle: qsTrId("beta")
                selected: drawer.routeName === route
                onClicked: drawer.go(route)
            }
            DrawarTitle {
                id: warehouses
                objectName: "entry_warehouseList"
                readonly property string route: "warehouseList"
                readonly property string permission: "AccessWarehouses"
                property bool granted: false
                visible: granted
                width: parent.width
                iconName: Icons.warehouse
                title: qsTrId("warehouses")
                subtitle: qsTrId("beta")
                selected: drawer.routeName === route
                onClicked: drawer.go(route)
            }
            DrawarTitle {
                objectName: "entry_syncPage"
                readonly property string route: "syncPage"
                width: parent.width
                iconName: Icons.list
                title: qsTrId("sync")
                selected: drawer.routeName === route
                onClicked: drawer.go(route)
            }
            DrawarTitle {
                objectName: "entry_usersetting"
                readonly property string route: "usersetting"
                width: parent.width
                iconName: Icons.settings
                title: qsTrId("userSettings")
                selected: drawer.routeName === route
                onClicked: drawer.go(route)
            }
        }
    }
}
