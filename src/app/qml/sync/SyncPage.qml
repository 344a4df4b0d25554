import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zeltra
import Zeltra.Core

// The sync screen: runs the download at once and lists its progress. The
// rows show the catalogue's text of each step (MyApp.progressMessageId), never
// the step's key.
CustomScaffold {
    id: page
    title: qsTrId("Syncing_page")

    SyncBloc {
        id: bloc
        Component.onCompleted: start()
    }
    Component.onDestruction: bloc.dispose()

    readonly property var state: bloc.state

    Spinner {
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
                    color: modelData.done ? Theme.success : Theme.muted
                }
                ThemedText {
                    objectName: "stepText"
                    Layout.fillWidth: true
                    text: qsTrId(MyApp.progressMessageId(modelData.key))
                    color: modelData.done ? Theme.success : Theme.muted
                }
                Item {
                    implicitWidth: Theme.smallSpinner
                    implicitHeight: Theme.smallSpinner
                    SmallProgress {
                        anchors.centerIn: parent
                        running: modelData.running
                        visible: running
                    }
                    MaterialIcon {
                        anchors.centerIn: parent
                        visible: modelData.done && !modelData.running
                        name: Icons.check
                        color: Theme.success
                    }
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
            color: Theme.muted
            bold: true
            font.pixelSize: 16
        }
        PrimaryButton {
            objectName: "doneButton"
            Layout.alignment: Qt.AlignHCenter
            text: qsTrId("done")
            onClicked: MyApp.finishSync()
        }
        // Sales kept here still go with the next upload.
        WaitingSalesPanel {
            Layout.alignment: Qt.AlignHCenter
            Layout.maximumWidth: page.width - 40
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
