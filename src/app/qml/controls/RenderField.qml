import QtQuick
import QtQuick.Controls
import Zeltra

// The inputs a payment method asks for (a dynamic-field bloc): per field its
// label, then the value ("label"), a drop-down over its items ("select") or a
// text input (any other type). Every choice or keystroke goes to
// bloc.changeField(name, value); a value changed there updates one row, so an
// input keeps its text and focus while typing.
Item {
    id: root
    property var bloc: null
    readonly property bool ready: !!bloc && bloc.ready

    Spinner {
        anchors.centerIn: parent
        visible: !root.ready
    }

    ListView {
        objectName: "fieldList"
        anchors.fill: parent
        anchors.margins: 5
        visible: root.ready
        clip: true
        spacing: 10
        model: root.ready ? root.bloc.fieldsModel : null
        delegate: Column {
            id: block
            required property string name
            required property string type
            required property string label
            required property string value
            required property var items
            objectName: "field_" + name
            width: ListView.view.width
            spacing: 6

            Label {
                width: parent.width
                text: block.label
                font.pixelSize: 14
                font.weight: Font.Medium
                color: Theme.foreground
                wrapMode: Text.Wrap
            }

            Loader {
                width: parent.width
                sourceComponent: block.type === "label" ? valueText
                               : block.type === "select" ? choice : textInput
            }

            Component {
                id: valueText
                Label {
                    topPadding: 4
                    text: block.value
                    font.pixelSize: 14
                    font.weight: Font.DemiBold
                    color: Theme.foreground
                    wrapMode: Text.Wrap
                }
            }
            Component {
                id: choice
                Select {
                    value: block.value
                    items: block.items
                    setter: function (v) {
                        root.bloc.changeField(block.name, v === null || v === undefined ? "" : String(v))
                    }
                }
            }
            Component {
                id: textInput
                Input {
                    objectName: "input_" + block.name
                    singleLine: true
                    value: block.value
                    setter: function (t) { root.bloc.changeField(block.name, t) }
                }
            }
        }
    }
}
