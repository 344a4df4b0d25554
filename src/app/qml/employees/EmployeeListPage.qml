import QtQuick
import QtQuick.Controls
import Zeltra
import Zeltra.Core

// The current store's employees by name with their position; searches by
// name or by position. The add icon finds a person on the server (or opens a
// new employee).
CustomScaffold {
    id: page
    title: qsTrId("employees")

    EmployeeListBloc {
        id: employees
        Component.onCompleted: getList()
    }
    reload: employees.getList
    addRoute: "employeeAdd"
    Component.onDestruction: employees.dispose()

    extraActions: [
        BarIconButton {
            objectName: "addOrLinkButton"
            visible: page.mayEdit
            iconName: Icons.addCircle
            tip: qsTrId("add_or_link_baseobject")
            onClicked: Navigator.pushNamed("baseObjectaddorLink", {
                                               "baseObjectType": "Customer",
                                               "objectType": "employee",
                                               "route": "employeeAdd"
                                           })
        }
    ]

    bottomBar: AppBar1 {
        secondaryAppBar: Component { SecondaryAppBar {} }
        filterPanel: Component { SecondaryBody { bloc: employees } }
    }

    RenderStreamList {
        anchors.fill: parent
        state: employees.state
        model: employees.rows
        showRow: page.savedRow
        delegate: ListCardItem {
            id: card
            // The row's roles: objectGuid, name, position.
            required property var model
            objectName: "row_" + card.model.objectGuid
            width: ListView.view ? ListView.view.width : 320
            showEdit: page.mayEdit
            onEdit: Navigator.pushNamed("employeeAdd", card.model.objectGuid)

            Column {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width
                ThemedText {
                    width: parent.width
                    text: card.model.name
                    font.pixelSize: 16
                    bold: true
                    elide: Text.ElideRight
                }
                ThemedText {
                    width: parent.width
                    text: card.model.position
                    font.pixelSize: 12
                    elide: Text.ElideRight
                }
            }
        }
    }
}
