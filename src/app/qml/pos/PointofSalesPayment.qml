import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zeltra
import Zeltra.Core

// The payment tab of the payment flow: cash or a non-cash method, and the
// button that sends the sale.
Item {
    id: root
    required property PointOfSaleInvoiceViewModelDataBloc flow

    function chooseCash() {
        flow.changepaymentMethodSystemName(null)
        flow.nonCashChosen = false
        flow.changepaymentMethodId(1)
        flow.changepaymentPrice(0.0)
    }

    // A non-cash method chosen earlier in this run opens its tab again.
    Component.onCompleted: payTabs.currentIndex = flow.nonCashChosen ? 1 : 0

    ColumnLayout {
        anchors.fill: parent
        spacing: 10

        TabBar {
            id: payTabs
            objectName: "paymentTabs"
            Layout.fillWidth: true
            onCurrentIndexChanged: if (currentIndex === 1) nonCash.wanted = true
            TabButton {
                objectName: "cashTab"
                text: qsTrId("pay_cash")
                onClicked: root.chooseCash()
            }
            TabButton {
                objectName: "nonCashTab"
                text: qsTrId("pay_non_cash")
                onClicked: root.flow.changepaymentMethodId(2)
            }
        }

        StackLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            currentIndex: payTabs.currentIndex

            PaymentCash {
                flow: root.flow
            }

            // Made when first shown: it asks the server for the methods.
            Loader {
                id: nonCash
                // Once shown it stays: its methods are asked for once.
                property bool wanted: false
                active: wanted
                sourceComponent: PaymentNonCash {
                    flow: root.flow
                }
            }
        }

        FloatActionPointOfSalesButton {
            id: payButton
            objectName: "payButton"
            Layout.alignment: Qt.AlignHCenter
            enabled: !root.flow.submitting && !root.flow.done
            text: qsTrId("pay_items_count").arg(root.flow.itemsCount) + "    "
                  + qsTrId("pay_total") + " \u2068" + root.flow.totalText + "\u2069"
            onClicked: root.flow.submit()
            ToolTip.text: qsTrId("pay_pay_tip")
            ToolTip.visible: hovered
            ToolTip.delay: 800
            MaterialIcon {
                name: Icons.addShoppingCart
                color: Theme.textOnAccent
            }
            Label {
                Layout.fillWidth: true
                text: payButton.text
                font.pixelSize: 15
                font.weight: Font.Medium
                color: Theme.textOnAccent
                horizontalAlignment: Text.AlignHCenter
                elide: Text.ElideRight
            }
        }
    }
}
