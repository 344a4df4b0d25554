import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zeltra
import Zeltra.Core

// The sales made on a point of sale, newest first, today unless another range
// of days is chosen: number (or pending), time, customer, lines, total in its
// currency, payment method and state. The search finds a sale by number,
// customer, product or barcode. A sale opens its invoice as it was (print and
// PDF as after a sale); a refused one says why and may be sent again.
CustomScaffold {
    id: page
    objectName: "posHistoryPage"
    title: qsTrId("history_title")

    // The point of sale's ObjectGuid; empty from the drawer (the current
    // store's first point of sale, the others to choose).
    property string objectGuid

    SalesHistoryBloc {
        id: history
        onInvoiceReady: (args) => Navigator.pushNamed("posInvoice", args)
    }
    readonly property alias history: history
    Component.onCompleted: history.showPointOfSale(page.objectGuid)

    Shortcut {
        sequence: "Esc"
        enabled: !page.StackView.view || page.StackView.status === StackView.Active
        onActivated: Navigator.popRoute(true)
    }

    function showDays(days) {
        const to = new Date()
        const from = new Date()
        from.setDate(to.getDate() - (days - 1))
        history.changeRange(from, to)
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 12
        spacing: 8
        LayoutMirroring.enabled: MyApp.rightToLeft
        LayoutMirroring.childrenInherit: true

        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            Input {
                objectName: "historySearch"
                Layout.fillWidth: true
                label: qsTrId("history_search")
                singleLine: true
                value: ""
                setter: history.changeSearch
            }
            Repeater {
                model: [{ "days": 1, "text": qsTrId("history_today") },
                        { "days": 7, "text": qsTrId("history_week") },
                        { "days": 30, "text": qsTrId("history_month") }]
                delegate: Button {
                    required property var modelData
                    objectName: "range_" + modelData.days
                    flat: true
                    checkable: false
                    highlighted: history.from.getTime() === history.to.getTime()
                                 ? modelData.days === 1
                                 : Math.round((history.to - history.from) / 86400000) + 1 === modelData.days
                    text: modelData.text
                    onClicked: page.showDays(modelData.days)
                }
            }
        }
        // From the drawer, a store with several tills: whose sales.
        Select {
            objectName: "historyPointOfSale"
            Layout.fillWidth: true
            visible: history.pointsOfSale.length > 1
            label: qsTrId("pos")
            value: history.pointOfSaleId
            items: history.pointsOfSale
            setter: (id) => history.pointOfSaleId = id
        }
        ThemedText {
            objectName: "historyRange"
            role: Theme.labelSmall
            text: qsTrId("history_range").arg(history.from.toLocaleDateString(Qt.locale(MyApp.localeName), Locale.ShortFormat))
                                         .arg(history.to.toLocaleDateString(Qt.locale(MyApp.localeName), Locale.ShortFormat))
        }

        RenderStreamList {
            id: sales
            objectName: "historyList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            state: history.state
            model: history.rows
            emptyText: qsTrId("history_empty")
            delegate: ItemDelegate {
                id: row
                required property string clientSideGuid
                required property string number
                required property string time
                required property string customerName
                required property real lineCount
                required property real totalMinor
                required property real currencyId
                required property string methodText
                required property string reason
                // The role "state" would hide the item's own state.
                required property var model
                readonly property int saleState: model.state
                objectName: "sale_" + number
                width: ListView.view ? ListView.view.width : 400
                onClicked: history.openSale(clientSideGuid)
                contentItem: RowLayout {
                    spacing: 12
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        ThemedText {
                            Layout.fillWidth: true
                            role: Theme.titleLarge
                            elide: Text.ElideRight
                            text: "# " + row.number + " · " + row.time
                                  + (row.customerName !== "" ? " · " + row.customerName : "")
                        }
                        ThemedText {
                            objectName: "saleState"
                            Layout.fillWidth: true
                            wrapMode: Text.Wrap
                            color: row.saleState === 2 ? Theme.danger : Theme.foreground
                            text: qsTrId("history_lines").arg(row.lineCount) + " · " + row.methodText + " · "
                                  + (row.saleState === 0 ? qsTrId("history_state_sent")
                                     : row.saleState === 1 ? qsTrId("history_state_waiting")
                                     : qsTrId("history_state_refused").arg(row.reason))
                        }
                    }
                    ThemedText {
                        role: Theme.titleLarge
                        text: history.money(row.totalMinor, row.currencyId)
                    }
                    Button {
                        objectName: "sendAgain"
                        visible: row.saleState === 2
                        text: qsTrId("history_send_again")
                        onClicked: history.sendAgain(row.clientSideGuid)
                    }
                }
            }
        }
    }
}
