import QtQuick
import QtQuick.Controls
import Zeltra

// The store home page: a grid of tiles, one per area the user may open. Shows a warning when no
// store is selected yet; the grid stays usable.
CustomScaffold {
    id: page

    title: qsTrId("store")

    // The tiles ask their permissions again whenever the page shows once more.
    property int accessRound: 0
    reload: function () { ++accessRound }

    readonly property var tiles: [
        { key: "stores", icon: Icons.store, route: "storeList" },
        { key: "products", icon: Icons.shoppingBasket, route: "productList" },
        { key: "poss", icon: Icons.pointOfSale, route: "pointofSalseList" },
        { key: "customer", icon: Icons.person, route: "customersList" },
        { key: "warehouses", icon: Icons.warehouse, route: "warehouseList" },
        { key: "vendors", icon: Icons.person, route: "vendorList" },
        { key: "employees", icon: Icons.groups, route: "employeeList" },
        { key: "settings", icon: Icons.settings, route: "usersetting" }
    ]

    Component.onCompleted: {
        if (MyApp.storeId() === 0)
            ToastQueue.warning(qsTrId("no_store_selected"))
    }

    Flickable {
        anchors.fill: parent
        contentHeight: Math.max(height, grid.implicitHeight)
        clip: true

        Grid {
            id: grid
            anchors.centerIn: parent
            columns: Math.max(1, Math.min(4, Math.floor((page.width - 40 + spacing) / (160 + spacing))))
            spacing: 20

            Repeater {
                model: page.tiles
                HomeTile {
                    id: tile
                    required property var modelData
                    objectName: "tile_" + modelData.route
                    // Only the areas the user may open, as in the drawer.
                    visible: access.granted
                    RouteAccess {
                        id: access
                        route: tile.modelData.route
                        round: page.accessRound
                    }
                    text: qsTrId(modelData.key)
                    iconName: modelData.icon
                    onClicked: Navigator.pushNamed(modelData.route)
                }
            }
        }
    }
}
