import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Zeltra

// The bar under the selling screen's title bar: the category filter, the
// customer of the sale (always shown; a chosen one can be cleared), the
// barcode button, the search, the grid-or-list toggle and the clearing of
// the cart.
Item {
    id: bar

    property var bloc
    property bool grid: true

    // The shift's page (X report, close, Z reports) and the sales made here.
    signal shiftRequested
    signal salesRequested

    implicitHeight: 76

    // The search, with its field ready for typing (all lines shown first).
    function openSearch() {
        bar.bloc.searchProduct("")
        searchDialog.open()
    }

    Rectangle {
        anchors.top: parent.top
        width: parent.width
        height: 1
        color: Theme.primary
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 20
        anchors.rightMargin: 20
        anchors.topMargin: 6
        anchors.bottomMargin: 6
        spacing: 8

        Select {
            objectName: "categoryFilter"
            Layout.fillWidth: true
            Layout.maximumWidth: 360
            boxHeight: 48
            optional: true
            value: bar.bloc.selectedCategory === undefined ? null : bar.bloc.selectedCategory
            items: bar.bloc.categoriesList
            setter: bar.bloc.changeCategory
            defaultItem: ({ "value": null, "text": qsTrId("pos_not_selected") })
        }

        Item { Layout.fillWidth: true }

        // The sale's customer: pressed, the picker opens.
        ItemDelegate {
            id: customerButton
            objectName: "customerButton"
            Layout.maximumWidth: 280
            implicitHeight: 44
            leftPadding: 10
            rightPadding: 10
            background: Rectangle {
                radius: 22
                color: Theme.box
                border.width: bar.bloc.customerChosen ? 2 : 0
                border.color: Theme.primary
            }
            contentItem: RowLayout {
                spacing: 6
                MaterialIcon {
                    name: Icons.person
                    size: 22
                    color: Theme.textOnBox
                }
                Text {
                    objectName: "customerName"
                    Layout.fillWidth: true
                    text: bar.bloc.customerName !== "" ? bar.bloc.customerName
                                                       : qsTrId("pos_no_customer")
                    color: Theme.textOnBox
                    font.pixelSize: 14
                    elide: Text.ElideRight
                    textFormat: Text.PlainText
                }
            }
            ToolTip.text: qsTrId("pos_select_customer")
            ToolTip.visible: hovered
            ToolTip.delay: 800
            onClicked: customerDialog.open()
        }

        ToolButton {
            objectName: "clearCustomer"
            visible: bar.bloc.customerChosen
            contentItem: MaterialIcon {
                name: Icons.close
                size: 20
            }
            ToolTip.text: qsTrId("pos_clear_customer")
            ToolTip.visible: hovered
            ToolTip.delay: 800
            onClicked: bar.bloc.clearCustomer()
        }

        BarCodeScanner {
            objectName: "barcodeButton"
            bloc: bar.bloc
        }

        ToolButton {
            objectName: "searchButton"
            contentItem: MaterialIcon {
                name: Icons.search
                size: Theme.appBarIconSize
            }
            ToolTip.text: qsTrId("pos_search_tip")
            ToolTip.visible: hovered
            ToolTip.delay: 800
            onClicked: bar.openSearch()
        }

        ToolButton {
            objectName: "shiftButton"
            contentItem: MaterialIcon {
                name: Icons.receipt
                size: Theme.appBarIconSize
            }
            ToolTip.text: qsTrId("shift_title")
            ToolTip.visible: hovered
            ToolTip.delay: 800
            onClicked: bar.shiftRequested()
        }

        ToolButton {
            objectName: "salesButton"
            contentItem: MaterialIcon {
                name: Icons.history
                size: Theme.appBarIconSize
            }
            ToolTip.text: qsTrId("history_title")
            ToolTip.visible: hovered
            ToolTip.delay: 800
            onClicked: bar.salesRequested()
        }

        ToolButton {
            objectName: "viewToggle"
            contentItem: MaterialIcon {
                name: bar.grid ? Icons.apps : Icons.list
                size: Theme.appBarIconSize
            }
            onClicked: bar.grid = !bar.grid
        }

        ToolButton {
            objectName: "clearCart"
            enabled: bar.bloc.hasActiveProducts || bar.bloc.customerChosen
            contentItem: MaterialIcon {
                name: Icons.removeShoppingCart
                size: Theme.appBarIconSize
                opacity: parent.enabled ? 1 : 0.4
            }
            ToolTip.text: qsTrId("pos_clear_cart")
            ToolTip.visible: hovered
            ToolTip.delay: 800
            onClicked: bar.bloc.clearCart()
        }
    }

    PosDialog {
        id: customerDialog
        objectName: "customerDialog"
        title: qsTrId("pos_select_customer")
        Select {
            objectName: "customerSelect"
            width: parent.width
            searchable: true
            value: bar.bloc.selectedCustomer
            items: bar.bloc.customerItems
            setter: bar.bloc.changeCustomer
            defaultItem: ({ "value": 0, "text": qsTrId("pos_no_data") })
        }
    }

    PosDialog {
        id: searchDialog
        objectName: "searchDialog"
        title: qsTrId("pos_product_search")
        onOpened: searchInput.editor && searchInput.editor.forceActiveFocus()
        // The screen's keys (+, -, F12) work again at once.
        onClosed: bar.forceActiveFocus()
        Input {
            id: searchInput
            objectName: "productSearch"
            width: parent.width
            label: qsTrId("search")
            singleLine: true
            value: ""
            setter: bar.bloc.searchProduct
            // Enter: the one product found goes into the cart.
            onAccepted: {
                bar.bloc.addOnlyShown()
                bar.forceActiveFocus()
                searchDialog.close()
            }
        }
    }
}
