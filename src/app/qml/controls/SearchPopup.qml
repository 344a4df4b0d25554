import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Zeltra
import Zeltra.Core

// The searchable list of a drop-down with thousands of options: a search
// field over the options (any letter case, the first 200 matches) and the
// matching entries; choosing one emits chosen(row of the option model).
Popup {
    id: popup

    property OptionListModel options
    property var matches: []

    signal chosen(int index)

    parent: Overlay.overlay
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? parent.height / 8 : 0
    width: parent ? Math.min(parent.width - 40, 480) : 400
    height: parent ? parent.height * 3 / 4 : 480
    modal: true
    focus: true
    background: PopupBackground {}

    function refresh() {
        matches = options ? options.search(search.text, 200) : []
    }

    // The matches are there from the popup's first frame, not after it has
    // grown in.
    onAboutToShow: {
        search.text = ""
        refresh()
    }
    onOpened: search.forceActiveFocus()

    contentItem: Column {
        spacing: 10
        LayoutMirroring.enabled: MyApp.rightToLeft
        LayoutMirroring.childrenInherit: true

        TextField {
            id: search
            objectName: "optionSearch"
            width: parent.width
            placeholderText: qsTrId("search")
            onTextChanged: popup.refresh()
        }

        ListView {
            objectName: "optionMatches"
            width: parent.width
            height: parent.height - search.height - 10
            clip: true
            model: popup.matches
            delegate: PlainTextDelegate {
                required property int modelData
                width: ListView.view.width
                text: popup.options ? popup.options.textAt(modelData) : ""
                onClicked: {
                    popup.chosen(modelData)
                    popup.close()
                }
            }
            ScrollBar.vertical: ScrollBar {}
        }
    }
}
