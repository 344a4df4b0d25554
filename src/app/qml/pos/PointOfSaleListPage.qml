import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zeltra
import Zeltra.Core

// The current store's points of sale, filtered by name and warehouse; a
// card's sell button opens the selling screen of that point of sale.
CustomScaffold {
    id: page
    title: qsTrId("poss")

    showAddButton: true
    addRoute: "pointofSalesAdd"

    PointOfSaleListBloc {
        id: bloc
        Component.onCompleted: getList()
    }
    reload: bloc.getList
    Component.onDestruction: bloc.dispose()

    bottomBar: AppBar1 {
        secondaryAppBar: Component { SecondaryAppBar {} }
        filterPanel: Component {
            Column {
                spacing: 10
                Input {
                    objectName: "nameFilter"
                    width: parent.width
                    label: qsTrId("name").arg(qsTrId("pos"))
                    value: bloc.name
                    setter: bloc.changename
                }
                Select {
                    objectName: "warehouseFilter"
                    width: parent.width
                    optional: true
                    label: qsTrId("warehouse")
                    value: bloc.warehouseId === undefined ? null : bloc.warehouseId
                    items: bloc.warehousesList
                    setter: bloc.changewarehouseId
                    defaultItem: ({ "value": null, "text": qsTrId("undefinad_select_item") })
                }
            }
        }
    }

    RenderStreamList {
        anchors.fill: parent
        state: bloc.state
        model: bloc.rows
        showRow: page.savedRow
        delegate: ListCardItem {
            id: card
            // The row's roles: objectGuid, name, warehouseId, warehouseBaseObjectId, active.
            required property var model
            objectName: "row_" + card.model.objectGuid
            width: ListView.view ? ListView.view.width : 320
            showEdit: page.mayEdit
            onEdit: Navigator.pushNamed("pointofSalesAdd", card.model.objectGuid)

            ThemedText {
                anchors.fill: parent
                verticalAlignment: Text.AlignVCenter
                text: card.model.name
                font.pixelSize: 16
                bold: true
                elide: Text.ElideRight
            }

            actions: [
                IconButtonCustom {
                    objectName: "sellButton"
                    iconName: Icons.pointOfSale
                    color: Theme.grey
                    onClicked: Navigator.pushNamed("posSale", card.model.objectGuid)
                }
            ]
        }
    }
}
