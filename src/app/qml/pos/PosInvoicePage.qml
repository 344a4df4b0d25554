import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zeltra
import Zeltra.Core

// The printed invoice of a sale (InvoiceWidget): the store, the invoice
// number, the customer, the lines and the amounts, with a mark while the
// server has not accepted the sale yet. Its receipt prints through the system
// print dialog or goes to a PDF file.
CustomScaffold {
    id: page
    objectName: "posInvoicePage"
    // A sale the server has not accepted yet has no number: its title says so.
    title: invoice.pending ? qsTrId("invoice_pending_title")
                           : qsTrId("invoice_title").arg(invoice.invoiceId)

    // The route's map argument: "data", "products", "businessName",
    // "customerName", "invoiceId", "tax", "discount", and "pending" (optional).
    property var args

    PosInvoiceViewModel {
        id: invoice
        args: page.args ? page.args : ({})
    }

    readonly property alias invoice: invoice

    // Escape goes back to the cart.
    Shortcut {
        sequence: "Esc"
        enabled: !page.StackView.view || page.StackView.status === StackView.Active
        onActivated: Navigator.popRoute(true)
    }

    ReceiptPrinter {
        id: receipt
        invoice: page.invoice
    }
    readonly property alias receipt: receipt

    extraActions: [
        ToolButton {
            objectName: "printButton"
            text: qsTrId("invoice_print")
            enabled: !receipt.dialogOpen
            contentItem: MaterialIcon {
                name: Icons.print
                size: Theme.appBarIconSize
            }
            SideToolTip {
                objectName: "actionTip"
                text: parent.text
            }
            onClicked: receipt.print(page.Window.window)
        },
        ToolButton {
            objectName: "savePdfButton"
            text: qsTrId("invoice_save_pdf")
            contentItem: MaterialIcon {
                name: Icons.pictureAsPdf
                size: Theme.appBarIconSize
            }
            SideToolTip {
                objectName: "actionTip"
                text: parent.text
            }
            enabled: !receipt.dialogOpen
            onClicked: receipt.choosePdfFile(page.Window.window)
        }
    ]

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
                    // A pending sale has no number yet.
                    visible: !invoice.pending
                    text: "# " + invoice.invoiceId
                    font.pixelSize: 14
                    color: Theme.foreground
                }
            }

            // A sale saved here that the server has not accepted yet.
            Rectangle {
                objectName: "pendingMark"
                visible: invoice.pending
                width: parent.width
                height: pendingText.implicitHeight + 12
                radius: 4
                color: "transparent"
                border.width: 2
                border.color: Theme.danger
                ThemedText {
                    id: pendingText
                    anchors.centerIn: parent
                    width: parent.width - 12
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: qsTrId("invoice_pending")
                    font.pixelSize: 14
                    bold: true
                    color: Theme.danger
                }
            }

            // A sale that was pending here and that an upload has had taken.
            ThemedText {
                objectName: "acceptedLine"
                visible: invoice.acceptedAt !== ""
                width: parent.width
                wrapMode: Text.Wrap
                text: visible ? qsTrId("invoice_accepted").arg(invoice.acceptedAt).arg(invoice.invoiceId) : ""
                font.pixelSize: 14
                bold: true
                color: Theme.success
            }

            // The lines below take the sheet's width, so that in Arabic they
            // start at the right.
            ThemedText {
                objectName: "customerLine"
                width: parent.width
                text: qsTrId("invoice_customer").arg(invoice.customerName)
                font.pixelSize: 14
                color: Theme.foreground
            }

            // Item, Qty, Price and the line's total; the item column twice as
            // wide as the others.
            Column {
                id: table
                width: parent.width
                readonly property real unit: width / 5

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
                        textFormat: Text.PlainText
                    }
                }

                Row {
                    Cell { width: table.unit * 2; header: true; text: qsTrId("invoice_item") }
                    Cell { width: table.unit; header: true; text: qsTrId("invoice_qty") }
                    Cell { width: table.unit; header: true; text: qsTrId("invoice_price") }
                    Cell { width: table.unit; header: true; text: qsTrId("invoice_line_total") }
                }
                Repeater {
                    objectName: "invoiceLines"
                    model: invoice.lines
                    delegate: Row {
                        required property string name
                        required property var quantity
                        required property double unitPrice
                        required property double lineTotal
                        Cell { width: table.unit * 2; text: parent.name }
                        Cell { width: table.unit; text: String(parent.quantity) }
                        Cell { width: table.unit; text: invoice.money(parent.unitPrice) }
                        Cell { width: table.unit; text: invoice.money(parent.lineTotal) }
                    }
                }
            }

            ThemedText {
                objectName: "subtotalLine"
                width: parent.width
                text: qsTrId("invoice_subtotal").arg(invoice.money(invoice.subtotal))
                font.pixelSize: 14
                color: Theme.foreground
            }
            ThemedText {
                objectName: "taxLine"
                width: parent.width
                text: qsTrId("invoice_tax").arg(invoice.money(invoice.tax))
                font.pixelSize: 14
                color: Theme.foreground
            }
            ThemedText {
                objectName: "discountLine"
                width: parent.width
                text: qsTrId("invoice_discount").arg(
                          invoice.money(invoice.discount > 0 ? -invoice.discount : 0))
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
                width: parent.width
                text: qsTrId("invoice_total").arg(invoice.money(invoice.total))
                font.pixelSize: 18
                bold: true
                color: Theme.foreground
            }
            ThemedText {
                objectName: "receivedLine"
                visible: invoice.cash
                width: parent.width
                text: qsTrId("invoice_received").arg(invoice.money(invoice.received))
                font.pixelSize: 14
                color: Theme.foreground
            }
            ThemedText {
                objectName: "changeLine"
                visible: invoice.cash
                width: parent.width
                text: qsTrId("invoice_change").arg(invoice.money(invoice.change))
                font.pixelSize: 18
                bold: true
                color: Theme.foreground
            }
        }
    }
}
