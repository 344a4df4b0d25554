import QtQuick
import Zeltra
import Zeltra.Core

// A point of sale: name, warehouse, accounting class and two switches.
EditorPage {
    id: page
    title: qsTrId("add_Edit").arg(qsTrId("pos"))
    editor: PointOfSaleDataBloc {
        id: bloc
        guid: page.objectGuid
    }

    Input {
        objectName: "nameInput"
        width: parent.width
        label: qsTrId("posName")
        value: bloc.name
        setter: bloc.changeName
    }
    Select {
        objectName: "warehouseSelect"
        width: parent.width
        label: qsTrId("posWarehouseId")
        value: bloc.warehouseId
        items: bloc.warehousesList
        setter: bloc.changeWarehouseId
        defaultItem: ({ "value": 0, "text": qsTrId("undefinad_select_item") })
    }
    Select {
        objectName: "accountingClassSelect"
        width: parent.width
        optional: true
        label: qsTrId("posAccountingClassId")
        value: bloc.accountingClassId
        items: bloc.accountingClassesList
        setter: bloc.changeAccountingClassId
        defaultItem: ({ "value": null, "text": qsTrId("undefinad_select_item") })
    }
    CheckboxInput {
        objectName: "canSellSwitch"
        width: parent.width
        label: qsTrId("posCanSellFromOtherWarehouses")
        value: bloc.canSellFromOtherWarehouses
        setter: bloc.changeCanSellFromOtherWarehouses
    }
    CheckboxInput {
        objectName: "activeSwitch"
        width: parent.width
        label: qsTrId("active")
        value: bloc.active
        setter: bloc.changeActive
    }
}
