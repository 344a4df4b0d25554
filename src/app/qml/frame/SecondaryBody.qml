import QtQuick
import Zeltra

// The employee list's filter panel: the name search and the position search
// of its state object (`searchName` / `searchbyName`, `searchPosition` /
// `searchposition`).
Column {
    id: root

    property var bloc: null

    spacing: 10

    Input {
        objectName: "employeeNameSearch"
        singleLine: true
        width: parent.width
        label: qsTrId("name").arg(qsTrId("employee"))
        value: root.bloc ? root.bloc.searchName : undefined
        setter: root.bloc ? root.bloc.searchbyName : null
    }
    Input {
        objectName: "employeePositionSearch"
        singleLine: true
        width: parent.width
        label: qsTrId("position")
        value: root.bloc ? root.bloc.searchPosition : undefined
        setter: root.bloc ? root.bloc.searchposition : null
    }
}
