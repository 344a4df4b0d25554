import QtQuick
import QtQuick.Controls
import Zeltra
import Zeltra.Core

// The frame of an editor form: the title, the save icon and a scrolling
// column of the form's inputs (the page's children). With `validated` the
// save icon waits for the editor's submitValid; saving keeps the form open
// and shows nothing. The editor is disposed with the page; a save under way
// still ends.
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
            onSave: page.editor.save()
        },
        CreateorEditBottomHeaderWithoutValidation {
            objectName: page.validated ? "" : "saveButton"
            visible: !page.validated
            onSave: page.editor.save()
        }
    ]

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
