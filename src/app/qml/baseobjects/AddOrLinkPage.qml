import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zeltra
import Zeltra.Core

// Finds a person on the ERP server by e-mail or phone and makes it a
// customer, vendor or employee of the store; the add button opens the
// editor for a new record instead. A linked person opens in its editor.
CustomScaffold {
    id: page
    title: qsTrId("add_or_link_baseobject")

    // The route's map argument: "baseObjectType", "objectType", "route".
    property var args

    showAddButton: true
    addRoute: args ? args.route : ""

    BaseObjectAddorUpdateBloc {
        id: bloc
        baseObjectType: page.args ? String(page.args.baseObjectType) : "Customer"
        objectType: page.args ? String(page.args.objectType) : "customer"
        onLinked: function (objectGuid) { Navigator.pushNamed(page.args.route, objectGuid) }
    }
    Component.onDestruction: bloc.dispose()

    bottomBar: Item {
        implicitHeight: 56
        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 20
            anchors.rightMargin: 20
            anchors.topMargin: 4
            anchors.bottomMargin: 4
            TextField {
                id: searchField
                objectName: "searchField"
                Layout.fillWidth: true
                focus: true
                placeholderText: qsTrId("search")
                onTextChanged: bloc.changeName(text)
                onAccepted: {
                    bloc.changeName(text)
                    bloc.search()
                }
                Component.onCompleted: forceActiveFocus()
            }
            BarIconButton {
                objectName: "searchButton"
                iconName: Icons.personSearch
                tip: qsTrId("addOrLinkSearchTip")
                onClicked: {
                    // What the field shows is what is searched, from the first press.
                    bloc.changeName(searchField.text)
                    bloc.search()
                }
            }
        }
    }

    RenderStreamList {
        anchors.fill: parent
        state: bloc.state
        model: bloc.results
        delegate: ListCardItem {
            id: card
            // The row's roles: id, email, name.
            required property var model
            objectName: "result_" + card.model.id
            width: ListView.view ? ListView.view.width : 320
            onEdit: bloc.link(card.model.id)

            // The name above the e-mail, each on its own line.
            Column {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                spacing: 2
                ThemedText {
                    objectName: "resultName"
                    width: parent.width
                    text: card.model.name
                    font.pixelSize: 16
                    bold: true
                    elide: Text.ElideRight
                }
                ThemedText {
                    objectName: "resultEmail"
                    width: parent.width
                    visible: card.model.email !== ""
                    text: card.model.email
                    font.pixelSize: 13
                    color: Theme.muted
                    elide: Text.ElideRight
                }
            }
        }
    }
}
