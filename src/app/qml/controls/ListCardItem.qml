import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Zeltra

// One row of a list: a card with the content at the start and, at the end,
// the extra actions, a close button (when showDelete), the edit button (which
// emits edit()) and an eye button (when showView). The close and eye buttons
// have no action.
Item {
    id: root

    default property alias content: contentSlot.data
    property list<Item> actions
    property bool showDelete: false
    property bool showView: false

    signal edit

    implicitWidth: 320
    implicitHeight: 85

    Pane {
        id: card
        anchors.fill: parent
        anchors.topMargin: 5
        anchors.bottomMargin: 5
        Material.elevation: 12
        Material.background: Theme.card
        leftPadding: 20
        rightPadding: 20
        topPadding: 0
        bottomPadding: 0

        RowLayout {
            anchors.fill: parent
            spacing: 10

            Item {
                id: contentSlot
                Layout.fillWidth: true
                Layout.fillHeight: true
                implicitWidth: childrenRect.width
            }

            Row {
                id: actionRow
                Layout.alignment: Qt.AlignVCenter
                spacing: 5

                Row {
                    spacing: 5
                    visible: root.actions.length > 0
                    children: root.actions
                }
                IconButtonCustom {
                    objectName: "deleteButton"
                    visible: root.showDelete
                    iconName: Icons.close
                    color: Theme.black
                }
                IconButtonCustom {
                    objectName: "editButton"
                    iconName: Icons.edit
                    onClicked: root.edit()
                }
                IconButtonCustom {
                    objectName: "viewButton"
                    visible: root.showView
                    iconName: Icons.visibility
                }
            }
        }
    }
}
