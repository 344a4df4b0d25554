import QtQuick
import QtQuick.Controls
import Zeltra

// The filter bar of a list behind the name-and-active filter: the name input
// (one line; Enter closes the panel) and the active switch, bound to the
// list's state object.
AppBar1 {
    id: bar

    required property var list
    property string nameLabel

    secondaryAppBar: Component { SecondaryAppBar {} }
    filterPanel: Component {
        Column {
            spacing: 10
            Input {
                objectName: "nameFilter"
                width: parent.width
                singleLine: true
                label: bar.nameLabel
                value: bar.list.name
                setter: bar.list.changeName
                onAccepted: bar.panel.close()
            }
            CheckboxInput {
                objectName: "activeFilter"
                width: parent.width
                label: qsTrId("active")
                value: bar.list.active
                setter: bar.list.changeActive
            }
        }
    }
}
