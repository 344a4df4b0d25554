import QtQuick
import Zeltra
import Zeltra.Core

// A customer: name, currency, credit limit and notes. The save icon waits
// until every field has its loaded value.
EditorPage {
    id: page
    title: qsTrId("add_Edit").arg(qsTrId("customer"))
    validated: true
    editor: CustomerDataBloc {
        id: bloc
        guid: page.objectGuid
    }

    Input {
        objectName: "nameInput"
        width: parent.width
        label: qsTrId("name").arg(qsTrId("customer"))
        value: bloc.baseObject.name
        setter: bloc.baseObject.changeName
    }
    Select {
        objectName: "currencySelect"
        width: parent.width
        label: qsTrId("currency")
        value: bloc.currency
        items: bloc.currenciesList
        setter: bloc.changeCurrency
        defaultItem: ({ "value": 0, "text": qsTrId("undefinad_select_item") })
    }
    Input {
        objectName: "maxCreditLimitInput"
        width: parent.width
        label: qsTrId("maxCreditLimit")
        valueType: "real"
        value: bloc.maxCreditLimit
        setter: bloc.changeMaxCreditLimit
    }
    Input {
        objectName: "notesInput"
        width: parent.width
        label: qsTrId("notes")
        value: bloc.notes
        setter: bloc.changeNotes
    }
}
