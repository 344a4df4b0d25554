import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zeltra
import Zeltra.Core

// The current store's products, found by a word of the name or of the short
// description. A product made or changed here and not yet accepted by the
// server is marked as waiting for upload.
CustomScaffold {
    id: page
    title: qsTrId("products")

    showAddButton: true
    addRoute: "productAdd"

    ProductListBloc {
        id: bloc
        Component.onCompleted: getList()
    }
    Component.onDestruction: bloc.dispose()
    reload: bloc.getList

    bottomBar: AppBar1 {
        secondaryAppBar: Component { SecondaryAppBar {} }
        filterPanel: Component {
            Column {
                spacing: 10
                Input {
                    objectName: "nameFilter"
                    width: parent.width
                    label: qsTrId("name").arg(qsTrId("product"))
                    value: bloc.name
                    setter: bloc.changeName
                }
            }
        }
    }

    RenderStreamList {
        anchors.fill: parent
        state: bloc.state
        model: bloc.rows
        delegate: ListCardItem {
            id: card
            // The row's roles: objectGuid, name, shortDescription, pending.
            required property var model
            objectName: "row_" + card.model.objectGuid
            width: ListView.view ? ListView.view.width : 320
            onEdit: Navigator.pushNamed("productAdd", card.model.objectGuid)

            RowLayout {
                anchors.fill: parent
                spacing: 6
                ThemedText {
                    Layout.fillWidth: true
                    text: card.model.name
                    font.pixelSize: 16
                    bold: true
                    elide: Text.ElideRight
                }
                MaterialIcon {
                    visible: card.model.pending
                    name: Icons.hourglass
                    size: 16
                    color: Theme.grey
                }
                ThemedText {
                    objectName: "pendingMark"
                    visible: card.model.pending
                    text: qsTrId("productPendingUpload")
                    font.pixelSize: 12
                    color: Theme.grey
                }
            }
        }
    }
}
