import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zeltra
import Zeltra.Core

// A product in three tabs: what it is (name, description, base product and
// quantity, expiry dates, categories), its price (price, currency, barcode)
// and its shipping (the section below the switch shows only while shipping
// is on). The base product is chosen in a searchable popup: a store may sell
// a whole catalogue.
EditorPage {
    id: page
    title: qsTrId("add_Edit").arg(qsTrId("product"))
    editor: ProductDataBloc {
        id: bloc
        guid: page.objectGuid
    }

    IconTabBar {
        id: tabs
        objectName: "productTabs"
        width: parent.width
        color: Theme.primary
        tabs: [{ "icon": Icons.info, "name": "infoTab" },
            { "icon": Icons.attachMoney, "name": "priceTab" },
            { "icon": Icons.localShipping, "name": "shippingTab" }]
    }

    Item { width: 1; height: 10 }

    // The tabs' pages: only the current one is shown.
    Column {
        width: parent.width
        visible: tabs.currentIndex === 0
        spacing: 4
        Input {
            objectName: "nameInput"
            width: parent.width
            label: qsTrId("name").arg(qsTrId("product"))
            value: bloc.name
            setter: bloc.changeName
        }
        Input {
            objectName: "shortDescriptionInput"
            width: parent.width
            label: qsTrId("shortDescription")
            value: bloc.shortDescription
            setter: bloc.changeShortDescription
        }
        Input {
            objectName: "baseQuantityInput"
            width: parent.width
            label: qsTrId("baseQuantity")
            valueType: "real"
            value: bloc.baseQuantity
            setter: bloc.changeBaseQuantity
        }
        Select {
            objectName: "baseProductSelect"
            width: parent.width
            optional: true
            searchable: true
            label: qsTrId("baseProductId")
            value: bloc.baseProductId
            items: bloc.baseProductsList
            setter: bloc.changeBaseProductId
            defaultItem: ({ "value": 0, "text": qsTrId("undefinad_select_item") })
        }
        CheckboxInput {
            objectName: "useExpiryDateSwitch"
            width: parent.width
            label: qsTrId("useExpiryDate")
            value: bloc.UseExpiryDate
            setter: bloc.changeUseExpiryDate
        }
        FieldLabel {
            width: parent.width
            text: qsTrId("productCategories")
            visible: categoryOptions.count > 0
        }
        // Every category of the catalogue, each chosen or not.
        Flow {
            objectName: "categoryChoices"
            width: parent.width
            spacing: 6
            Repeater {
                model: OptionListModel {
                    id: categoryOptions
                    source: bloc.categoriesList === undefined ? null : bloc.categoriesList
                }
                delegate: CheckBox {
                    id: box
                    // The option's roles: value, text.
                    required property var model
                    objectName: "category_" + box.model.value
                    text: box.model.text
                    checked: bloc.categoryIds.some(id => id === box.model.value)
                    onToggled: bloc.changeCategory(box.model.value, box.checked)
                    // The name as it is ("&" included), not a mnemonic.
                    contentItem: Text {
                        text: box.text
                        textFormat: Text.PlainText
                        font: box.font
                        color: Theme.foreground
                        verticalAlignment: Text.AlignVCenter
                        leftPadding: box.mirrored ? 0 : box.indicator.width + box.spacing
                        rightPadding: box.mirrored ? box.indicator.width + box.spacing : 0
                    }
                }
            }
        }
    }

    Column {
        width: parent.width
        visible: tabs.currentIndex === 1
        spacing: 4
        Input {
            objectName: "priceInput"
            width: parent.width
            label: qsTrId("price")
            valueType: "real"
            value: bloc.Price
            setter: bloc.changePrice
        }
        Select {
            objectName: "currencySelect"
            width: parent.width
            label: qsTrId("currency")
            value: bloc.CurrencyId
            items: bloc.currenciesList
            setter: bloc.changeCurrencyId
        }
        Input {
            objectName: "barcodeInput"
            width: parent.width
            label: qsTrId("barcode")
            value: bloc.barcode
            setter: bloc.changeBarcode
        }
    }

    Toggleable {
        objectName: "shippingSection"
        width: parent.width
        height: implicitHeight
        visible: tabs.currentIndex === 2
        header: CheckboxInput {
            objectName: "isShipEnabledSwitch"
            label: qsTrId("isShipEnabled")
            value: bloc.IsShipEnabled
            setter: bloc.changeIsShipEnabled
        }
        Column {
            width: parent.width
            spacing: 4
            Input {
                objectName: "weightInput"
                width: parent.width
                label: qsTrId("weight")
                valueType: "real"
                value: bloc.weight
                setter: bloc.changeWeight
            }
            Input {
                objectName: "heightInput"
                width: parent.width
                label: qsTrId("height")
                valueType: "real"
                value: bloc.height
                setter: bloc.changeHeight
            }
            Input {
                objectName: "lengthInput"
                width: parent.width
                label: qsTrId("length")
                valueType: "real"
                value: bloc.length
                setter: bloc.changeLength
            }
            Input {
                objectName: "widthInput"
                width: parent.width
                label: qsTrId("width")
                valueType: "real"
                value: bloc.width
                setter: bloc.changeWidth
            }
            CheckboxInput {
                objectName: "shipSeparatelySwitch"
                width: parent.width
                label: qsTrId("shipSeparately")
                value: bloc.ShipSeparately
                setter: bloc.changeShipSeparately
            }
            CheckboxInput {
                objectName: "isFreeShippingSwitch"
                width: parent.width
                label: qsTrId("isFreeShipping")
                value: bloc.IsFreeShipping
                setter: bloc.changeIsFreeShipping
            }
            Input {
                objectName: "additionalShippingChargeInput"
                width: parent.width
                label: qsTrId("additionalShippingCharge")
                valueType: "real"
                value: bloc.AdditionalShippingCharge
                setter: bloc.changeAdditionalShippingCharge
            }
        }
    }
}
