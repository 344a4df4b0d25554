import QtQuick
import Zeltra
import Zeltra.Core

// The cash tab: the amount received, the change due (or what is missing)
// and, for a customer with a balance, the choice to put part of the sale on
// the customer's account.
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
        // Enter pays once the amount will do.
        onAccepted: if (root.flow.amountMissing === 0 && !root.flow.submitting) root.flow.submit()
    }

    // The flow may set the amount back (debit): the text follows.
    Connections {
        target: root.flow
        function onReceiptAmountChanged() { amount.follow() }
    }

    // What is handed back, large; or what the amount received lacks.
    Column {
        width: root.width
        spacing: 2
        visible: root.flow.changeDue > 0 || root.flow.amountMissing > 0
        ThemedText {
            objectName: "changeDueLabel"
            width: parent.width
            text: root.flow.amountMissing > 0 ? qsTrId("pay_amount_missing") : qsTrId("pay_change_due")
            role: Theme.titleMedium
            color: root.flow.amountMissing > 0 ? Theme.errorText : Theme.foreground
        }
        ThemedText {
            objectName: "changeDue"
            width: parent.width
            text: "\u2068" + (root.flow.amountMissing > 0 ? root.flow.amountMissingText
                                                          : root.flow.changeDueText) + "\u2069"
            font.pixelSize: 34
            bold: true
            color: root.flow.amountMissing > 0 ? Theme.errorText : Theme.success
        }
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
