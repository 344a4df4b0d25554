import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zeltra
import Zeltra.Core

// The sync screen: runs the download at once and lists its progress.
CustomScaffold {
    id: page
    title: qsTrId("Syncing_page")

    SyncBloc {
        id: bloc
        Component.onCompleted: start()
    }
    Component.onDestruction: bloc.dispose()

    readonly property var state: bloc.state

    BusyIndicator {
        anchors.centerIn: parent
        running: page.state.kind === 0 || page.state.loading
        visible: running
    }

    ListView {
        id: progressList
        objectName: "progressList"
        anchors.fill: parent
        visible: page.state.partialSuccess
        model: bloc.progress
        delegate: ItemDelegate {
            width: ListView.view.width
            contentItem: RowLayout {
                spacing: 12
                MaterialIcon {
                    name: modelData.done ? Icons.check : Icons.hourglass
                    color: modelData.done ? Theme.green : Theme.grey
                }
                ThemedText {
                    Layout.fillWidth: true
                    text: modelData.key
                    color: modelData.done ? Theme.green : Theme.grey
                }
                BusyIndicator {
                    implicitWidth: 24
                    implicitHeight: 24
                    running: modelData.running
                    visible: modelData.running
                }
                MaterialIcon {
                    visible: modelData.done && !modelData.running
                    name: Icons.check
                    color: Theme.green
                }
            }
        }
    }

    ColumnLayout {
        anchors.centerIn: parent
        visible: page.state.success
        spacing: 10
        ThemedText {
            Layout.alignment: Qt.AlignHCenter
            text: qsTrId("Syncing_finish")
            color: Theme.grey
            font.bold: true
            font.pixelSize: 16
        }
        PrimaryButton {
            objectName: "doneButton"
            Layout.alignment: Qt.AlignHCenter
            text: qsTrId("done")
            onClicked: MyApp.finishSync()
        }
    }

    ThemedText {
        anchors.centerIn: parent
        width: parent.width - 40
        visible: page.state.failure
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        text: page.state.failure ? String(page.state.message) : ""
    }
}
