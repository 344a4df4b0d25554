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

    // A sale is made only inside an open shift: without one the screen asks
    // for the opening float; a shift another employee opened is named first.
    ShiftBloc {
        id: shift
        guid: page.objectGuid
        onChanged: page.askForShift()
    }
    readonly property alias shift: shift
    function askForShift() {
        // Not on what an earlier reading said (a close just made elsewhere).
        if (!shift.loaded || shift.reading || !page.keysActive)
            return
        if (!shift.hasShift) {
            otherShiftDialog.close()
            shiftOpenDialog.open()
        } else {
            shiftOpenDialog.close()
            if (!shift.mine && !otherShiftDialog.seen) {
                otherShiftDialog.seen = true
                otherShiftDialog.open()
            }
        }
    }
    // Back from the shift's page (a close there): read and asked again.
    StackView.onActivated: shift.reload()
    onKeysActiveChanged: askForShift()
    ShiftOpenDialog {
        id: shiftOpenDialog
        shift: shift
    }
    ShiftOtherDialog {
        id: otherShiftDialog
        property bool seen: false
        shift: shift
        onCloseRequested: Navigator.pushNamed("posShift", page.objectGuid)
    }
    function pay() {
        if (!shift.hasShift)
            page.askForShift()
        else
            cart.proccess()
    }

    // A scanner's burst anywhere on the screen (not while typing in a text
    // field) adds one of the scanned product.
    BarcodeKeyReader {
        item: page
        active: page.keysActive
        onScanned: (code) => cart.scanBarcode(code)
    }

    // The keyboard: "/" or Ctrl+F searches, "+" and "-" change the line
    // changed last, F12 or Ctrl+Enter pays, Escape goes back. (Not while a
    // dialog is open or a field takes the keys.)
    // (A screen popped and not yet destroyed is hidden, out of any view: it
    // asks nothing of a cashier who already left it.)
    readonly property bool keysActive: page.visible
                                       && (!page.StackView.view || page.StackView.status === StackView.Active)
    Shortcut {
        sequences: ["/", "Ctrl+F"]
        enabled: page.keysActive
        onActivated: posBar.openSearch()
    }
    Shortcut {
        sequences: ["+", "="]
        enabled: page.keysActive
        onActivated: cart.changeLast(1)
    }
    Shortcut {
        sequence: "-"
        enabled: page.keysActive
        onActivated: cart.changeLast(-1)
    }
    Shortcut {
        sequences: ["F12", "Ctrl+Return", "Ctrl+Enter"]
        enabled: page.keysActive
        onActivated: page.pay()
    }
    Shortcut {
        sequence: "Esc"
        enabled: page.keysActive
        onActivated: Navigator.popRoute(true)
    }

    bottomBar: POSAppBar {
        id: posBar
        bloc: cart
        onShiftRequested: Navigator.pushNamed("posShift", page.objectGuid)
        onSalesRequested: Navigator.pushNamed("posHistory", page.objectGuid)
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

    // While the cart's currency hides the products of others, the cashier
    // is told so.
    Rectangle {
        id: currencyLock
        objectName: "currencyLock"
        anchors.top: asOf.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.topMargin: visible ? 6 : 0
        visible: cart.lockedCurrency !== ""
        width: Math.min(parent.width - 24, lockText.implicitWidth + 24)
        height: visible ? lockText.implicitHeight + 12 : 0
        radius: height / 2
        color: Theme.box
        Text {
            id: lockText
            objectName: "currencyLockText"
            anchors.centerIn: parent
            width: Math.min(implicitWidth, parent.width - 24)
            elide: Text.ElideRight
            textFormat: Text.PlainText
            color: Theme.textOnBox
            font.pixelSize: 13
            text: qsTrId("pos_currency_lock").arg(cart.lockedCurrency)
        }
    }

    RenderStreamList {
        id: products
        anchors.fill: parent
        anchors.topMargin: asOf.height + currencyLock.height + currencyLock.anchors.topMargin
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
        onClicked: page.pay()
        ToolTip.text: qsTrId("pos_pay_tip")
        ToolTip.visible: hovered
        ToolTip.delay: 800
        ThemedText {
            objectName: "footerText"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            color: Theme.textOnAccent
            font.pixelSize: 15
            font.weight: Font.Medium
            text: cart.state && cart.state.success
                  ? qsTrId("pos_selected_footer").arg(cart.shownActiveCount).arg(cart.shownTotalText)
                  : qsTrId("pos_no_product_selected")
        }
    }
}
