import QtQuick
import QtQuick.Controls
import Zeltra
import Zeltra.Core

// The frame of an editor form: the title, the save icon and a scrolling
// column of the form's inputs (the page's children). With `validated` the
// save icon waits for the editor's submitValid. Every editor answers a save
// the same way, here: an input whose text is not a value of its kind stops
// the save with a message naming the field; a save that was written shows
// "Saved" and goes back to the list, which reads its rows anew and shows the
// row. The editor is disposed with the page; a save under way still ends.
CustomScaffold {
    id: page

    // The record to edit; empty for a new one.
    property string objectGuid
    property QtObject editor
    property bool validated: false
    default property alias fields: column.data

    form: true
    Component.onDestruction: editor.dispose()

    extraActions: [
        CreateorEditBottomHeader {
            objectName: page.validated ? "saveButton" : ""
            visible: page.validated
            valid: page.validated ? page.editor.submitValid : false
            onSave: page.trySave()
        },
        CreateorEditBottomHeaderWithoutValidation {
            objectName: page.validated ? "" : "saveButton"
            visible: !page.validated
            onSave: page.trySave()
        }
    ]

    // The first input of the form (in the order shown) whose text is wrong.
    function firstProblem(item) {
        for (let i = 0; i < item.children.length; ++i) {
            const child = item.children[i]
            if (child.problem !== undefined && child.problem !== "")
                return child
            const inner = firstProblem(child)
            if (inner)
                return inner
        }
        return null
    }

    function trySave() {
        const wrong = firstProblem(column)
        if (wrong) {
            ToastQueue.danger(qsTrId("notSavedField").arg(wrong.label).arg(wrong.problem))
            wrong.forceActiveFocus()
            return
        }
        editor.save()
    }

    Connections {
        target: page.editor
        ignoreUnknownSignals: true
        function onSaved() {
            ToastQueue.success(qsTrId("saved"))
            // The list below brings the saved row into view.
            const saved = page.editor.guid !== undefined && page.editor.guid !== ""
                ? page.editor.guid : page.objectGuid
            Navigator.popRoute(saved !== "" ? saved : true)
            // A record made from the add-or-link screen: back to its list too.
            if (Navigator.currentRouteName === "baseObjectaddorLink")
                Navigator.popRoute(saved !== "" ? saved : true)
        }
    }

    Flickable {
        anchors.fill: parent
        contentHeight: column.implicitHeight
        clip: true

        Column {
            id: column
            width: parent.width
            spacing: 4
        }
    }
}
