import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zeltra
import Zeltra.Core

// The selling screen: the store's products as cards (a grid, or a list),
// the bar with the category, customer, scanner, search and view toggle, and
// the cart footer that counts the lines in the cart among those shown and
// opens the payment.
CustomScaffold {
    id: page
    title: qsTrId("pos_sale_title")

    // The point of sale's ObjectGuid.
    property string objectGuid
    property string cardAction

    PointOfSaleProcessBloc {
        id: cart
        guid: page.objectGuid
        onPaymentRequested: (args) => Navigator.pushNamed("posProcess", args)
    }
    Component.onDestruction: cart.dispose()

    // A scanner's burst anywhere on the screen (not while typing in a text
    // field) adds one of the scanned product.
    BarcodeKeyReader {
        item: page
        active: !page.StackView.view || page.StackView.status === StackView.Active
        onScanned: (code) => cart.scanBarcode(code)
    }

    bottomBar: POSAppBar {
        id: posBar
        bloc: cart
    }

    // Opened without the server: the quantities are the ones kept from the
    // last opening, and the cashier is told of when.
    ThemedText {
        id: asOf
        objectName: "quantitiesAsOf"
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        visible: cart.quantitiesAsOf !== ""
        height: visible ? implicitHeight + 12 : 0
        verticalAlignment: Text.AlignVCenter
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        color: Theme.danger
        text: visible ? qsTrId("pos_quantities_as_of").arg(
                  new Date(cart.quantitiesAsOf).toLocaleString(Qt.locale(MyApp.localeName),
                                                               Locale.ShortFormat)) : ""
    }

    RenderStreamList {
        id: products
        anchors.fill: parent
        anchors.topMargin: asOf.height
        anchors.bottomMargin: 70
        state: cart.state
        model: cart.rows
        grid: posBar.grid
        cellWidth: 380
        cellHeight: 120
        delegate: PosProductCard {
            bloc: cart
            width: products.grid ? GridView.view.cellWidth : (ListView.view ? ListView.view.width : 380)
        }
    }

    floatingAction: FloatActionPointOfSalesButton {
        objectName: "cartFooter"
        onClicked: cart.proccess()
        ThemedText {
            objectName: "footerText"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            color: Theme.textOnAccent
            font.pixelSize: 15
            font.weight: Font.Medium
            text: cart.state && cart.state.success
                  ? qsTrId("pos_selected_footer").arg(cart.shownActiveCount)
                                                 .arg(Number.isInteger(cart.shownTotal) ? cart.shownTotal.toFixed(1) : String(cart.shownTotal))
                  : qsTrId("pos_no_product_selected")
        }
    }
}
