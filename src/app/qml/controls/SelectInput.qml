import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Zeltra

// A labelled drop-down over a plain list of values; `textOf` gives the text
// of each. Choosing one calls `setter` with it and shows it as selected.
Column {
    id: root

    property var value
    property var items: []
    property string label
    property var textOf: function (item) { return String(item) }
    property var setter: null

    property var chosen
    property bool hasChosen: false
    readonly property var current: hasChosen ? chosen : value
    readonly property var entries: getDropdownItemsList(textOf, items)
    readonly property alias comboBox: combo

    spacing: 0

    // Each entry's value is the item, its text what textOf gives for it.
    function getDropdownItemsList(textOf, items) {
        const entries = []
        if (items)
            for (let i = 0; i < items.length; ++i)
                entries.push({ value: items[i], text: textOf(items[i]) })
        return entries
    }

    ThemedText {
        width: root.width
        visible: root.label !== ""
        text: root.label
        font.weight: Font.Medium
    }

    Item {
        width: 1
        height: root.label !== "" ? 6 : 0
    }

    Rectangle {
        width: root.width
        height: 50
        radius: 10
        color: Theme.box

        FlatComboBox {
            id: combo
            anchors.fill: parent
            anchors.leftMargin: 10
            anchors.rightMargin: 10
            model: root.entries
            textRole: "text"
            currentIndex: {
                for (let i = 0; i < root.entries.length; ++i)
                    if (root.entries[i].value === root.current)
                        return i
                return -1
            }
            onActivated: function (index) {
                const option = root.entries[index].value
                if (typeof root.setter === "function")
                    root.setter(option)
                root.chosen = option
                root.hasChosen = true
            }
        }
    }
}
