import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zeltra
import Zeltra.Core

// A list of base objects behind the name-and-active filter (customers,
// vendors, warehouses): the rows by name; a card's edit icon opens
// `editRoute` with the row's ObjectGuid. With `linkArgs` the add icon opens
// the add-or-link screen with them, otherwise the add button opens
// `editRoute` for a new record.
CustomScaffold {
    id: page

    // The list's state object; loaded when the page is built.
    property QtObject list
    property string nameLabel
    property string editRoute
    property var linkArgs: null

    showAddButton: linkArgs === null
    addRoute: editRoute

    // Read when built and again whenever the page shows once more.
    Component.onCompleted: list.getList()
    Component.onDestruction: list.dispose()
    reload: list.getList

    extraActions: [
        BarIconButton {
            objectName: "addOrLinkButton"
            visible: page.linkArgs !== null && page.mayEdit
            iconName: Icons.addCircle
            tip: qsTrId("add_or_link_baseobject")
            onClicked: Navigator.pushNamed("baseObjectaddorLink", page.linkArgs)
        }
    ]

    bottomBar: BaseObjectFilterBar {
        list: page.list
        nameLabel: page.nameLabel
    }

    RenderStreamList {
        anchors.fill: parent
        state: page.list.state
        model: page.list.rows
        showRow: page.savedRow
        delegate: ListCardItem {
            id: card
            // The row's roles: objectGuid, name, active.
            required property var model
            objectName: "row_" + card.model.objectGuid
            width: ListView.view ? ListView.view.width : 320
            showEdit: page.mayEdit
            onEdit: Navigator.pushNamed(page.editRoute, card.model.objectGuid)

            ThemedText {
                anchors.fill: parent
                verticalAlignment: Text.AlignVCenter
                text: card.model.name
                font.pixelSize: 16
                bold: true
                elide: Text.ElideRight
            }
        }
    }
}
