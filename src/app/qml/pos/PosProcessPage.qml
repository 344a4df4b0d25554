import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zeltra
import Zeltra.Core

// The payment flow of a sale (PointofSalesProcess): the total to pay, a
// delivery tab and the payment tab. Once the server takes the sale this page
// gives its place to the invoice, so that going back leads to the selling
// screen and never to a sale already paid.
CustomScaffold {
    id: page
    objectName: "posProcessPage"
    title: qsTrId("pay_process_title")

    // The route's map argument: "posrequest" and "unregister".
    property var args
    readonly property alias flow: bloc

    PointOfSaleInvoiceViewModelDataBloc {
        id: bloc
        request: page.args ? page.args.posrequest : undefined
        onInvoiceReady: function (invoiceArgs) {
            Navigator.replaceNamed("posInvoice", invoiceArgs)
        }
    }

    // A sale without a chosen customer (none, or the store's cash customer)
    // has nothing to deliver to: it opens on the payment tab.
    Component.onCompleted: tabs.currentIndex =
        bloc.customerId === 0 || (page.args && page.args.unregister === true) ? 1 : 0

    // Escape goes back to the cart; Enter pays once the amount will do.
    readonly property bool keysActive: !page.StackView.view || page.StackView.status === StackView.Active
    Shortcut {
        sequence: "Esc"
        enabled: page.keysActive
        onActivated: Navigator.popRoute(true)
    }
    Shortcut {
        sequences: ["Return", "Enter"]
        enabled: page.keysActive && tabs.currentIndex === 1 && bloc.amountMissing === 0
                 && !bloc.submitting && !bloc.done
        onActivated: bloc.submit()
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 10

        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            ThemedText {
                text: qsTrId("pay_total_bill")
                role: Theme.headlineMedium
                bold: true
            }
            ThemedText {
                objectName: "totalBill"
                Layout.fillWidth: true
                // Kept left to right inside a right-to-left line.
                text: "\u2068" + bloc.totalText + "\u2069"
                role: Theme.headlineMedium
            }
        }

        TabBar {
            id: tabs
            objectName: "processTabs"
            Layout.fillWidth: true
            TabButton {
                objectName: "deliveryTab"
                text: qsTrId("pay_delivery")
            }
            TabButton {
                objectName: "paymentTab"
                text: qsTrId("pay_payment")
            }
        }

        StackLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            currentIndex: tabs.currentIndex

            Item {
                ThemedText {
                    anchors.centerIn: parent
                    text: qsTrId("pay_delivery_customer_only")
                    role: Theme.bodyLarge
                }
            }

            PointofSalesPayment {
                flow: bloc
            }
        }
    }
}
