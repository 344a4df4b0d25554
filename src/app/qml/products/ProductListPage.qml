import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zeltra
import Zeltra.Core

// The current store's products, found by a word of the name or of the short
// description, or by a barcode (typed or scanned into the filter; Enter
// applies it and closes the panel). Each row shows the price with its
// currency, the barcode, the stock when known and, for a product made or
// changed here and not yet accepted by the server, the waiting-for-upload
// mark.
CustomScaffold {
    id: page
    title: qsTrId("products")

    showAddButton: true
    addRoute: "productAdd"

    ProductListBloc {
        id: bloc
        Component.onCompleted: getList()
    }
    Component.onDestruction: bloc.dispose()
    reload: bloc.getList

    bottomBar: AppBar1 {
        id: filterBar
        secondaryAppBar: Component { SecondaryAppBar {} }
        filterPanel: Component {
            Column {
                spacing: 10
                Input {
                    objectName: "nameFilter"
                    width: parent.width
                    singleLine: true
                    label: qsTrId("productFilterLabel")
                    value: bloc.name
                    setter: bloc.changeName
                    onAccepted: {
                        bloc.filter()
                        filterBar.panel.close()
                    }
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
            // The row's roles: objectGuid, name, shortDescription, barcode, price,
            // stock, pending.
            required property var model
            objectName: "row_" + card.model.objectGuid
            width: ListView.view ? ListView.view.width : 320
            showEdit: page.mayEdit
            onEdit: Navigator.pushNamed("productAdd", card.model.objectGuid)

            ColumnLayout {
                anchors.fill: parent
                spacing: 2
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 6
                    ThemedText {
                        Layout.fillWidth: true
                        text: card.model.name
                        font.pixelSize: 16
                        bold: true
                        elide: Text.ElideRight
                    }
                    ThemedText {
                        objectName: "price"
                        text: card.model.price
                        font.pixelSize: 16
                        bold: true
                    }
                }
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 12
                    ThemedText {
                        objectName: "barcode"
                        visible: card.model.barcode !== ""
                        text: qsTrId("productBarcodeShown").arg(card.model.barcode)
                        font.pixelSize: 12
                        color: Theme.muted
                    }
                    ThemedText {
                        objectName: "stock"
                        visible: card.model.stock !== ""
                        text: qsTrId("productStockShown").arg(card.model.stock)
                        font.pixelSize: 12
                        color: Theme.muted
                    }
                    Item { Layout.fillWidth: true }
                    MaterialIcon {
                        visible: card.model.pending
                        name: Icons.hourglass
                        size: 16
                        color: Theme.grey
                    }
                    ThemedText {
                        objectName: "pendingMark"
                        visible: card.model.pending
                        text: qsTrId("productPendingUpload")
                        font.pixelSize: 12
                        color: Theme.grey
                    }
                }
            }
        }
    }
}
