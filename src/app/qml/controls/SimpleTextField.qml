import QtQuick
import QtQuick.Controls
import Zeltra

// The search field of the point of sale: a "Search" label that takes the
// brand colour while the field has focus, and a dense outlined field. Every
// change of the text calls `setter` with it.
Column {
    id: root

    property var setter: null
    property alias text: field.text
    property alias placeholderText: field.placeholderText
    readonly property alias field: field

    spacing: 6

    Label {
        width: root.width
        text: qsTrId("search")
        font.pixelSize: 16
        font.weight: Font.Medium
        color: field.activeFocus ? Theme.brandText : Theme.inputLabel.color
        horizontalAlignment: Text.AlignLeft
    }

    TextField {
        id: field
        width: root.width
        color: Theme.foreground
        placeholderTextColor: Theme.muted
        selectionColor: Qt.rgba(0x71 / 255, 0x8e / 255, 0x14 / 255, 0.33)
        selectedTextColor: Theme.foreground
        leftPadding: 12
        rightPadding: 12
        topPadding: 20
        bottomPadding: 20
        topInset: 0
        bottomInset: 0
        horizontalAlignment: Text.AlignLeft
        cursorDelegate: Rectangle {
            width: 2
            color: Theme.foreground
            visible: field.activeFocus && field.cursorVisible
        }
        background: Rectangle {
            color: "transparent"
            radius: 6
            border.width: field.activeFocus ? 1.25 : 1
            border.color: field.activeFocus ? Theme.brand : Theme.outline
        }
        onTextEdited: if (typeof root.setter === "function") root.setter(text)
    }
}
