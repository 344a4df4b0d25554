import QtQuick
import Zeltra
import Zeltra.Core

// The current store's warehouses; the add button opens a new warehouse.
BaseObjectListPage {
    title: qsTrId("warehouses")
    list: WarehouseListBloc {}
    nameLabel: qsTrId("name").arg(qsTrId("warehouse"))
    editRoute: "warehouseAdd"
}
