import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Zeltra

// The bar under the selling screen's title bar: the category filter, the
// customer picker, the barcode button, the search and the grid-or-list
// toggle.
Item {
    id: bar

    property var bloc
    property bool grid: true

    implicitHeight: 76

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

        ToolButton {
            objectName: "customerButton"
            contentItem: MaterialIcon {
                name: Icons.person
                size: Theme.appBarIconSize
            }
            ToolTip.text: qsTrId("pos_select_customer")
            ToolTip.visible: hovered
            ToolTip.delay: 800
            onClicked: {
                console.debug("person")
                customerDialog.open()
            }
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
            onClicked: {
                bar.bloc.searchProduct("")
                searchDialog.open()
            }
        }

        ToolButton {
            objectName: "viewToggle"
            contentItem: MaterialIcon {
                name: bar.grid ? Icons.apps : Icons.list
                size: Theme.appBarIconSize
            }
            onClicked: bar.grid = !bar.grid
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
        Input {
            id: searchInput
            objectName: "productSearch"
            width: parent.width
            label: qsTrId("search")
            singleLine: true
            value: ""
            setter: bar.bloc.searchProduct
            onAccepted: searchDialog.close()
        }
    }
}
