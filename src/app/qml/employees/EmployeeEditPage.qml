import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zeltra
import Zeltra.Core

// An employee in two tabs: the name, position, employment type, salary and
// currency, hours and their kind, notes; then the access-list switch. Salary
// and hours take digits only. The name input is not in the original form: an
// employee saved without it would have no name.
EditorPage {
    id: page
    title: qsTrId("add_Edit").arg(qsTrId("employee"))
    editor: EmployeeDataBloc {
        id: bloc
        guid: page.objectGuid
    }

    readonly property real half: width / 2.1
    readonly property var placeholder: ({ "value": 0, "text": qsTrId("undefinad_select_item") })

    TabBar {
        id: tabs
        objectName: "employeeTabs"
        width: parent.width
        TabButton {
            objectName: "infoTab"
            contentItem: MaterialIcon { name: Icons.info; color: Theme.accent; horizontalAlignment: Text.AlignHCenter }
        }
        TabButton {
            objectName: "accessTab"
            contentItem: MaterialIcon { name: Icons.lock; color: Theme.accent; horizontalAlignment: Text.AlignHCenter }
        }
    }

    Item { width: 1; height: 10 }

    StackLayout {
        width: parent.width
        currentIndex: tabs.currentIndex
        height: currentIndex === 0 ? info.implicitHeight : access.implicitHeight

        Column {
            id: info
            spacing: 4
            Input {
                objectName: "nameInput"
                width: parent.width
                label: qsTrId("name").arg(qsTrId("employee"))
                value: bloc.baseObject.name
                setter: bloc.baseObject.changeName
            }
            RowLayout {
                width: parent.width
                Input {
                    objectName: "positionInput"
                    Layout.preferredWidth: page.half
                    label: qsTrId("position")
                    value: bloc.position
                    setter: bloc.changePosition
                }
                Item { Layout.fillWidth: true }
                Select {
                    objectName: "employmentTypeSelect"
                    Layout.preferredWidth: page.half
                    label: qsTrId("employmentTypeId")
                    value: bloc.employmentTypeId
                    items: bloc.employmentTypesList
                    setter: bloc.changeEmploymentTypeId
                    defaultItem: page.placeholder
                }
            }
            RowLayout {
                width: parent.width
                Input {
                    objectName: "salaryInput"
                    Layout.preferredWidth: page.half
                    label: qsTrId("salary")
                    valueType: "real"
                    inputFilter: /[0-9]/
                    value: bloc.salary
                    setter: bloc.changeSalary
                }
                Item { Layout.fillWidth: true }
                Select {
                    objectName: "currencySelect"
                    Layout.preferredWidth: page.half
                    label: qsTrId("currency")
                    value: bloc.currencyId
                    items: bloc.currenciesList
                    setter: bloc.changeCurrencyId
                    defaultItem: page.placeholder
                }
            }
            RowLayout {
                width: parent.width
                Input {
                    objectName: "hoursCountInput"
                    Layout.preferredWidth: page.half
                    label: qsTrId("hoursCount")
                    valueType: "real"
                    inputFilter: /[0-9]/
                    value: bloc.hoursCount
                    setter: bloc.changeHoursCount
                }
                Item { Layout.fillWidth: true }
                Select {
                    objectName: "hoursTypeSelect"
                    Layout.preferredWidth: page.half
                    label: qsTrId("hoursTypeId")
                    value: bloc.hoursTypeId
                    items: bloc.getHoursTypesList
                    setter: bloc.changeHoursTypeId
                    defaultItem: page.placeholder
                }
            }
            Input {
                objectName: "notesInput"
                width: parent.width
                label: qsTrId("notes")
                value: bloc.notes
                setter: bloc.changeNotes
            }
        }

        Column {
            id: access
            CheckboxInput {
                objectName: "customizeAccessListSwitch"
                width: parent.width
                label: qsTrId("customizeAccessList")
                value: bloc.customizeAccessList
                setter: bloc.changeCustomizeAccessList
            }
        }
    }
}
