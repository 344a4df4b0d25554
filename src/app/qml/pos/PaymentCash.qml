import QtQuick
import Zeltra
import Zeltra.Core

// The cash tab: the amount received and, for a customer with a balance, the
// choice to put part of the sale on the customer's account.
Column {
    id: root
    required property PointOfSaleInvoiceViewModelDataBloc flow
    spacing: 10

    Input {
        id: amount
        objectName: "amountReceipt"
        width: root.width
        label: qsTrId("pay_amount_receipt")
        valueType: "real"
        singleLine: true
        followsValue: true
        value: root.flow.receiptAmount
        setter: root.flow.changeRecepitAmount
        // Amounts to the cent.
        inputFilter: /[0-9.]/
    }

    // The flow may set the amount back (debit): the text follows.
    Connections {
        target: root.flow
        function onReceiptAmountChanged() { amount.follow() }
    }

    CheckboxInput {
        objectName: "debitSwitch"
        width: root.width
        visible: Number(root.flow.customerBalance || 0) > 0
        label: qsTrId("pay_debit")
        value: root.flow.isDebit
        setter: root.flow.changeDebitProcess
    }
}
