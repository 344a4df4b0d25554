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

    bottomBar: AppBar1 {
        secondaryAppBar: Component { SecondaryAppBar {} }
        filterPanel: Component {
            Column {
                spacing: 10
                Input {
                    objectName: "nameFilter"
                    width: parent.width
                    label: qsTrId("name").arg(qsTrId("store"))
                    value: bloc.name
                    setter: bloc.changeName
                }
                CheckboxInput {
                    objectName: "activeFilter"
                    width: parent.width
                    label: qsTrId("active")
                    value: bloc.active
                    setter: bloc.changeActive
                }
            }
        }
    }

    RenderStreamList {
        anchors.fill: parent
        state: bloc.state
        delegate: ListCardItem {
            required property var modelData
            objectName: "store_" + modelData.id
            width: ListView.view ? ListView.view.width : 320
            onEdit: Navigator.pushNamed("storeAdd", modelData.objectGuid)

            RowLayout {
                anchors.fill: parent
                spacing: 8
                MaterialIcon {
                    objectName: "currentMark"
                    visible: bloc.currentStoreId === modelData.id
                    name: Icons.check
                    color: Theme.success
                }
                ThemedText {
                    Layout.fillWidth: true
                    text: modelData.name
                    font.pixelSize: 16
                    bold: true
                    elide: Text.ElideRight
                }
            }

            actions: [
                IconButtonCustom {
                    objectName: "selectButton"
                    iconName: Icons.check
                    color: Theme.accent
                    onClicked: bloc.selectStore(modelData.id)
                }
            ]
        }
    }
}
