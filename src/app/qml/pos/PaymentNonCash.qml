import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zeltra
import Zeltra.Core

// The non-cash tab: the payment methods the server offers for the sale, and
// once one is chosen, the fields it asks for.
Item {
    id: root
    required property PointOfSaleInvoiceViewModelDataBloc flow
    readonly property bool chosen: flow.paymentMethodSystemName !== ""

    Component.onCompleted: flow.getPayment()

    function choose(method) {
        flow.changepaymentMethodId(2)
        flow.changepaymentPrice(method.feeAmount)
        flow.changepaymentMethodSystemName(method.systemName)
        flow.nonCashChosen = true
    }

    Item {
        anchors.fill: parent
        visible: !root.chosen

        Spinner {
            anchors.centerIn: parent
            visible: root.flow.paymentMethods.loading
        }

        ThemedText {
            objectName: "methodsFailure"
            anchors.centerIn: parent
            width: parent.width
            visible: root.flow.paymentMethods.failure
            text: root.flow.paymentMethods.failure ? root.flow.paymentMethods.message : ""
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            role: Theme.bodyLarge
        }

        ListView {
            objectName: "methodList"
            anchors.fill: parent
            visible: root.flow.paymentMethods.success
            clip: true
            model: root.flow.methodsModel
            delegate: ItemDelegate {
                id: row
                required property int index
                required property string systemName
                required property string name
                required property string logoUrl
                required property double feeAmount
                objectName: "method_" + systemName
                width: ListView.view.width
                height: 76
                contentItem: RowLayout {
                    spacing: 12
                    Image {
                        Layout.preferredWidth: 60
                        Layout.preferredHeight: 60
                        source: row.logoUrl
                        fillMode: Image.PreserveAspectFit
                        sourceSize.width: 60
                        sourceSize.height: 60
                        asynchronous: true
                    }
                    ThemedText {
                        Layout.fillWidth: true
                        text: row.name
                        role: Theme.titleMedium
                        bold: true
                        elide: Text.ElideRight
                    }
                }
                Rectangle {
                    anchors.bottom: parent.bottom
                    width: parent.width
                    height: 1
                    color: Theme.foreground
                }
                onClicked: root.choose({ "systemName": systemName, "feeAmount": feeAmount })
            }
        }
    }

    ColumnLayout {
        anchors.fill: parent
        visible: root.chosen
        spacing: 10

        ThemedText {
            objectName: "chosenMethod"
            Layout.fillWidth: true
            visible: text !== ""
            text: root.flow.chosenMethodName
            role: Theme.titleMedium
        }

        ThemedText {
            objectName: "paymentinfoError"
            Layout.fillWidth: true
            visible: root.flow.paymentinfoError !== ""
            text: root.flow.paymentinfoError
            role: Theme.bodyLarge
        }

        RenderField {
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: root.flow.paymentFields !== null
            bloc: root.flow.paymentFields
        }
    }
}
