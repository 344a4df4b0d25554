import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zeltra
import Zeltra.Core

// The stores the user may work in. The select button makes a store the
// current one and opens the store home; the current store has a check.
CustomScaffold {
    id: page
    title: qsTrId("stores")

    showAddButton: true
    addRoute: "storeAdd"

    StoreListBloc {
        id: bloc
        Component.onCompleted: getList()
        onStoreSelected: Navigator.pushNamed("storeHomePage")
    }
    Component.onDestruction: bloc.dispose()
    // Read again when an editor above it saved.
    reload: bloc.getList

    bottomBar: BaseObjectFilterBar {
        list: bloc
        nameLabel: qsTrId("name").arg(qsTrId("store"))
    }

    RenderStreamList {
        anchors.fill: parent
        state: bloc.state
        model: bloc.rows
        showRow: page.savedRow
        delegate: ListCardItem {
            id: card
            // The row's roles: id, name, objectGuid, active.
            required property var model
            objectName: "store_" + card.model.id
            width: ListView.view ? ListView.view.width : 320
            showEdit: page.mayEdit
            onEdit: Navigator.pushNamed("storeAdd", card.model.objectGuid)

            RowLayout {
                anchors.fill: parent
                spacing: 8
                MaterialIcon {
                    objectName: "currentMark"
                    visible: bloc.currentStoreId === card.model.id
                    name: Icons.check
                    color: Theme.success
                }
                ThemedText {
                    Layout.fillWidth: true
                    text: card.model.name
                    font.pixelSize: 16
                    bold: true
                    elide: Text.ElideRight
                }
            }

            actions: [
                IconButtonCustom {
                    objectName: "selectButton"
                    iconName: Icons.check
                    tip: qsTrId("selectStoreTip")
                    color: Theme.accent
                    onClicked: bloc.selectStore(card.model.id)
                }
            ]
        }
    }
}
