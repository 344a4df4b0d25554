import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zeltra

// A switch; with a label, a row with the label at the start and the switch
// at the end. Toggling calls `setter` with the new state, but the switch only
// shows what `value` says.
Item {
    id: root

    property string label
    property bool value: false
    property var setter: null
    readonly property alias toggle: toggle

    implicitWidth: row.implicitWidth
    implicitHeight: Math.max(48, row.implicitHeight)

    RowLayout {
        id: row
        anchors.fill: parent
        spacing: 8

        ThemedText {
            visible: root.label !== ""
            Layout.fillWidth: true
            text: root.label
            role: Theme.titleLarge
            elide: Text.ElideRight
        }

        ThemedSwitch {
            id: toggle
            Layout.alignment: root.label !== "" ? Qt.AlignVCenter : Qt.AlignCenter
            checked: root.value
            onToggled: {
                const wanted = checked
                checked = Qt.binding(() => root.value)
                if (typeof root.setter === "function")
                    root.setter(wanted)
            }
        }
    }
}
