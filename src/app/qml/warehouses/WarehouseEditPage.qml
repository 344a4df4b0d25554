import QtQuick
import Zeltra
import Zeltra.Core

// A warehouse: name, the responsible employee and the active flag.
EditorPage {
    id: page
    title: qsTrId("add_Edit").arg(qsTrId("warehouse"))
    editor: WarehouseDataBloc {
        id: bloc
        guid: page.objectGuid
    }

    Input {
        objectName: "nameInput"
        width: parent.width
        label: qsTrId("name").arg(qsTrId("warehouse"))
        value: bloc.baseObject.name
        setter: bloc.baseObject.changeName
    }
    Select {
        objectName: "responsibleSelect"
        width: parent.width
        label: qsTrId("responsibleId")
        value: bloc.responsible
        items: bloc.employeesList
        setter: bloc.changeResponsible
        searchable: true
        defaultItem: ({ "value": 0, "text": qsTrId("undefinad_select_item") })
    }
    CheckboxInput {
        objectName: "activeSwitch"
        width: parent.width
        label: qsTrId("active")
        value: bloc.baseObject.active
        setter: bloc.baseObject.changeActive
    }
}
