import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zeltra
import Zeltra.Core

// The sales kept on this machine: how many wait to be sent and how many the
// server refused. With `listRefused`, each refused sale with its total, its
// time and the server's reason, and a button that deletes it (a refused sale
// is never sent again). Shown only while a sale is kept.
ColumnLayout {
    id: panel
    objectName: "waitingSales"
    property bool listRefused: false
    function refresh() { sales.refresh() }

    visible: sales.waiting + sales.refused > 0
    spacing: 4

    WaitingSales {
        id: sales
        Component.onCompleted: refresh()
    }

    ThemedText {
        objectName: "waitingSalesCount"
        Layout.fillWidth: true
        wrapMode: Text.Wrap
        text: qsTrId("sales_waiting").arg(sales.waiting).arg(sales.refused)
        color: sales.refused > 0 ? Theme.danger : Theme.foreground
    }

    Repeater {
        model: panel.listRefused ? sales.sales : []
        delegate: RowLayout {
            required property var modelData
            visible: modelData.refused
            Layout.fillWidth: true
            ThemedText {
                objectName: "refusedSale"
                Layout.fillWidth: true
                wrapMode: Text.Wrap
                text: qsTrId("sale_refused_line").arg(Number(modelData.total).toFixed(2))
                          .arg(modelData.savedAtUtc).arg(modelData.reason)
                color: Theme.foreground
            }
            ToolButton {
                objectName: "deleteRefusedSale"
                implicitWidth: 40
                implicitHeight: 40
                contentItem: MaterialIcon {
                    name: Icons.close
                    size: 22
                    color: Theme.danger
                }
                onClicked: sales.remove(modelData.clientSideGuid)
            }
        }
    }
}
