import QtQuick
import QtQuick.Controls
import Zeltra
import Zeltra.Core

// A store in three tabs: its name, responsible, category, currencies and
// order switches; its address with the map; the switches of what a bill
// shows. The drop-downs have no placeholder: a 0 takes the first option.
EditorPage {
    id: page
    title: qsTrId("add_Edit").arg(qsTrId("store"))
    editor: StoreDataBloc {
        id: bloc
        guid: page.objectGuid
    }


    IconTabBar {
        id: tabs
        objectName: "storeTabs"
        width: parent.width
        color: Theme.highlight
        tabs: [{ "icon": Icons.info, "name": "infoTab" },
            { "icon": Icons.locationCity, "name": "addressTab" },
            { "icon": Icons.displaySettings, "name": "billTab" }]
    }

    Item { width: 1; height: 10 }

    Flow {
        id: info
        objectName: "storeInfo"
        width: parent.width
        // Two inputs a row where they fit, else one.
        readonly property real fieldWidth: width >= 560 ? (width - spacing) / 2 : width
        visible: tabs.currentIndex === 0
        spacing: 15
        Input {
            objectName: "nameInput"
            width: info.fieldWidth
            label: qsTrId("name").arg(qsTrId("store"))
            value: bloc.baseObject.name
            setter: bloc.baseObject.changeName
        }
        Select {
            objectName: "responsibleSelect"
            width: info.fieldWidth
            label: qsTrId("responsibleId")
            value: bloc.responsibleBaseEntityObjectId
            items: bloc.employeeList
            setter: bloc.changeResponsibleBaseEntityObjectId
            searchable: true
        }
        Select {
            objectName: "categorySelect"
            width: info.fieldWidth
            label: qsTrId("storeCategory")
            value: bloc.categoryId
            items: bloc.categoriesList
            setter: bloc.changeCategoryId
        }
        Select {
            objectName: "currencySelect"
            width: info.fieldWidth
            label: qsTrId("currency")
            value: bloc.currencyId
            items: bloc.currenciesList
            setter: bloc.changeCurrencyId
        }
        Select {
            objectName: "reportsCurrencySelect"
            width: info.fieldWidth
            label: qsTrId("reportsCurrency")
            value: bloc.reportsCurrencyId
            items: bloc.currenciesList
            setter: bloc.changeReportsCurrencyId
        }
        Repeater {
            model: [["acceptingOrders", "acceptingOrders"], ["allowPromotions", "allowPromotions"],
                ["allowShowCustomers", "allowShowCustomers"], ["displayedNameOnBill", "displayedNameOnBill"]]
            delegate: StoreSwitch { width: info.fieldWidth }
        }
    }

    Column {
        objectName: "storeAddress"
        width: parent.width
        visible: tabs.currentIndex === 1
        spacing: 4
        Select {
            objectName: "countrySelect"
            width: parent.width
            label: qsTrId("country")
            value: bloc.address.countryId
            items: bloc.address.countriesList
            setter: bloc.address.changecountryId
            searchable: true
        }
        Select {
            objectName: "stateSelect"
            width: parent.width
            label: qsTrId("state")
            value: bloc.address.statesId
            items: bloc.address.statesList
            setter: bloc.address.changestatesId
            searchable: true
        }
        Select {
            objectName: "districtSelect"
            width: parent.width
            label: qsTrId("district")
            value: bloc.address.districtId
            items: bloc.address.districtsList
            setter: bloc.address.changedistrictId
            searchable: true
        }
        StreamMap {
            objectName: "storeMap"
            width: parent.width
            latitude: bloc.address.latitude
            longitude: bloc.address.longitude
            latitudeSetter: bloc.address.changelatitude
            longitudeSetter: bloc.address.changelongitude
        }
    }

    Column {
        objectName: "storeBill"
        width: parent.width
        visible: tabs.currentIndex === 2
        Repeater {
            model: [["AllowSalesInDebit", "allowSalesInDebit"], ["showSaller", "showSaller"],
                ["showTax", "showTax"], ["showProductIndex", "showProductIndex"],
                ["showQRCode", "showQRCode"], ["showOrderId", "showOrderId"],
                ["showFirstName", "showFirstName"], ["showLastName", "showLastName"],
                ["showCustomerEmail", "showCustomerEmail"], ["showFaxNumber", "showFaxNumber"],
                ["allowEditExchangeRate", "allowEditExchangeRate"], ["allowShipping", "allowShipping"]]
            delegate: StoreSwitch { width: parent.width }
        }
    }

    // One switch of the store: [message id of its label, the editor's field].
    component StoreSwitch: CheckboxInput {
        required property var modelData
        readonly property string field: modelData[1]
        objectName: field + "Switch"
        label: qsTrId(modelData[0])
        value: bloc[field]
        setter: bloc["change" + field.charAt(0).toUpperCase() + field.slice(1)]
    }
}
