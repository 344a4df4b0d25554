import QtQuick
import Zeltra
import Zeltra.Core

// A vendor: name, currency, debit limit and notes.
EditorPage {
    id: page
    title: qsTrId("add_Edit").arg(qsTrId("vender"))
    editor: VendorDataBloc {
        id: bloc
        guid: page.objectGuid
    }

    Input {
        objectName: "nameInput"
        width: parent.width
        label: qsTrId("name").arg(qsTrId("vendors"))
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
        objectName: "maxDebitLimitInput"
        width: parent.width
        label: qsTrId("maxDebitLimit")
        valueType: "real"
        value: bloc.maxDebitLimit
        setter: bloc.changeMaxDebitLimit
    }
    Input {
        objectName: "notesInput"
        width: parent.width
        label: qsTrId("notes")
        value: bloc.notes
        setter: bloc.changeNotes
    }
}
