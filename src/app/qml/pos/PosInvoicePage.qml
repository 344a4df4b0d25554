import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zeltra
import Zeltra.Core

// The printed invoice of a sale the server took (InvoiceWidget): the store,
// the invoice number, the customer, the lines and the amounts.
CustomScaffold {
    id: page
    objectName: "posInvoicePage"
    title: qsTrId("invoice_title").arg(invoice.invoiceId)

    // The route's map argument: "data", "products", "businessName",
    // "customerName", "invoiceId", "tax", "discount".
    property var args

    PosInvoiceViewModel {
        id: invoice
        args: page.args ? page.args : ({})
    }

    Flickable {
        anchors.fill: parent
        contentHeight: sheet.height
        clip: true

        Column {
            id: sheet
            width: parent.width
            spacing: 10

            RowLayout {
                width: parent.width
                ThemedText {
                    objectName: "businessName"
                    Layout.fillWidth: true
                    text: invoice.businessName
                    font.pixelSize: 20
                    bold: true
                    color: Theme.foreground
                    elide: Text.ElideRight
                }
                ThemedText {
                    objectName: "invoiceNumber"
                    text: "# " + invoice.invoiceId
                    font.pixelSize: 14
                    color: Theme.foreground
                }
            }

            ThemedText {
                objectName: "customerLine"
                text: qsTrId("invoice_customer").arg(invoice.customerName)
                font.pixelSize: 14
                color: Theme.foreground
            }

            // Item, Qty and Price; the item column twice as wide as the others.
            Column {
                id: table
                width: parent.width
                readonly property real unit: width / 4

                component Cell: Rectangle {
                    property alias text: cellText.text
                    property bool header: false
                    height: Math.max(36, cellText.implicitHeight + 12)
                    color: "transparent"
                    border.width: 1
                    border.color: Theme.outline
                    ThemedText {
                        id: cellText
                        anchors.fill: parent
                        anchors.margins: 6
                        verticalAlignment: Text.AlignVCenter
                        font.pixelSize: 14
                        bold: parent.header
                        color: Theme.foreground
                        elide: Text.ElideRight
                    }
                }

                Row {
                    Cell { width: table.unit * 2; header: true; text: qsTrId("invoice_item") }
                    Cell { width: table.unit; header: true; text: qsTrId("invoice_qty") }
                    Cell { width: table.unit; header: true; text: qsTrId("invoice_price") }
                }
                Repeater {
                    objectName: "invoiceLines"
                    model: invoice.lines
                    delegate: Row {
                        required property string name
                        required property var quantity
                        required property double unitPrice
                        Cell { width: table.unit * 2; text: parent.name }
                        Cell { width: table.unit; text: String(parent.quantity) }
                        Cell { width: table.unit; text: "$" + invoice.money(parent.unitPrice) }
                    }
                }
            }

            ThemedText {
                objectName: "subtotalLine"
                text: qsTrId("invoice_subtotal").arg(invoice.money(invoice.subtotal))
                font.pixelSize: 14
                color: Theme.foreground
            }
            ThemedText {
                objectName: "taxLine"
                text: qsTrId("invoice_tax").arg(invoice.money(invoice.tax))
                font.pixelSize: 14
                color: Theme.foreground
            }
            ThemedText {
                objectName: "discountLine"
                text: qsTrId("invoice_discount").arg(invoice.money(invoice.discount))
                font.pixelSize: 14
                color: Theme.foreground
            }
            Rectangle {
                width: parent.width
                height: 1
                color: Theme.divider
            }
            ThemedText {
                objectName: "totalLine"
                text: qsTrId("invoice_total").arg(invoice.money(invoice.total))
                font.pixelSize: 18
                bold: true
                color: Theme.foreground
            }
        }
    }
}
