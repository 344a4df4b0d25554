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

    readonly property var placeholder: ({ "value": 0, "text": qsTrId("undefinad_select_item") })

    IconTabBar {
        id: tabs
        objectName: "employeeTabs"
        width: parent.width
        tabs: [{ "icon": Icons.info, "name": "infoTab" }, { "icon": Icons.lock, "name": "accessTab" }]
    }

    Item { width: 1; height: 10 }

    // The tabs' pages: only the current one is shown (the column skips the other).
    Column {
        id: info
        width: parent.width
        visible: tabs.currentIndex === 0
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
                Layout.preferredWidth: info.width / 2.1
                label: qsTrId("position")
                value: bloc.position
                setter: bloc.changePosition
            }
            Item { Layout.fillWidth: true }
            Select {
                objectName: "employmentTypeSelect"
                Layout.preferredWidth: info.width / 2.1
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
                Layout.preferredWidth: info.width / 2.1
                label: qsTrId("salary")
                // Digits only: a whole number (the field holds a real).
                valueType: "int"
                inputFilter: /[0-9]/
                value: bloc.salary
                setter: bloc.changeSalary
            }
            Item { Layout.fillWidth: true }
            Select {
                objectName: "currencySelect"
                Layout.preferredWidth: info.width / 2.1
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
                Layout.preferredWidth: info.width / 2.1
                label: qsTrId("hoursCount")
                valueType: "int"
                inputFilter: /[0-9]/
                value: bloc.hoursCount
                setter: bloc.changeHoursCount
            }
            Item { Layout.fillWidth: true }
            Select {
                objectName: "hoursTypeSelect"
                Layout.preferredWidth: info.width / 2.1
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
        width: parent.width
        visible: tabs.currentIndex === 1
        CheckboxInput {
            objectName: "customizeAccessListSwitch"
            width: parent.width
            label: qsTrId("customizeAccessList")
            value: bloc.customizeAccessList
            setter: bloc.changeCustomizeAccessList
        }
    }
}
