import QtQuick
import Zeltra

// A switch bound to a boolean field of a screen's state object:
//
//   CheckboxInput { label: qsTrId("isShipEnabled"); value: bloc.isShipEnabled
//                   setter: bloc.changeIsShipEnabled }
//
// Shows on while the field has no value yet.
Item {
    id: root

    property var value
    property var setter: null
    property string label
    readonly property bool shownState: value === undefined || value === null ? true : value === true
    readonly property alias toggle: box.toggle

    implicitWidth: box.implicitWidth
    implicitHeight: box.implicitHeight

    CheckboxDefault {
        id: box
        anchors.fill: parent
        label: root.label
        value: root.shownState
        setter: root.setter
    }
}
