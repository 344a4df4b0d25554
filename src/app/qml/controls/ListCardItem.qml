import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zeltra

// One row of a list: a card with a soft shadow, 75 high with 5 above and
// below, inset by Theme.shadowRoom on both sides (RenderStreamList reaches
// that far into the page margin, so the card lines up with the page's other
// content); the content at the start and, at the end,
// the extra actions and the edit button (which emits edit(); hidden with
// showEdit false, where the user may not edit).
Item {
    id: root

    default property alias content: contentSlot.data
    property list<Item> actions
    // False where the user may not open the editor.
    property bool showEdit: true

    signal edit

    implicitWidth: 320 + 2 * Theme.shadowRoom
    implicitHeight: 85

    // The shadow is drawn by the card itself, inside the row's own room
    // (Theme.shadowRoom on each side, 5 above and below), so that neither the
    // neighbouring rows nor a clipping list cut it.
    CardShadow {
        target: card
    }

    Rectangle {
        id: card
        anchors.fill: parent
        anchors.topMargin: 5
        anchors.bottomMargin: 5
        anchors.leftMargin: Theme.shadowRoom
        anchors.rightMargin: Theme.shadowRoom
        radius: 4
        color: Theme.card

        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 20
            anchors.rightMargin: 20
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
                    objectName: "editButton"
                    visible: root.showEdit
                    iconName: Icons.edit
                    tip: qsTrId("editTip")
                    onClicked: root.edit()
                }
            }
        }
    }
}
