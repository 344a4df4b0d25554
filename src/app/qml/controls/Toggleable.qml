import QtQuick
import Zeltra

// A section shown only while its header switch's field is true:
//
//   Toggleable {
//       header: CheckboxInput { label: ...; value: bloc.isShipEnabled; setter: ... }
//       Column { ... }   // the section
//   }
//
// The section starts hidden (also while the field has no value yet).
Flickable {
    id: root

    property CheckboxInput header
    default property alias content: section.data
    readonly property bool open: header !== null && header.value === true

    implicitWidth: column.implicitWidth
    implicitHeight: column.implicitHeight
    contentWidth: width
    contentHeight: column.implicitHeight
    interactive: contentHeight > height
    clip: true

    onHeaderChanged: {
        if (header) {
            header.parent = headerSlot
            header.width = Qt.binding(() => headerSlot.width)
        }
    }

    Column {
        id: column
        width: root.width

        Item {
            id: headerSlot
            width: parent.width
            implicitHeight: root.header ? root.header.implicitHeight : 0
            height: implicitHeight
        }

        Item {
            id: section
            objectName: "toggleableSection"
            visible: root.open
            width: parent.width
            implicitHeight: childrenRect.height
            height: visible ? implicitHeight : 0
        }
    }
}
