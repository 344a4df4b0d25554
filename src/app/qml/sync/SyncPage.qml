import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zeltra
import Zeltra.Core

// The sync screen: runs the download at once and lists its progress. The
// rows show the catalogue's text of each step (MyApp.progressMessageId), never
// the step's key. Once done, what was downloaded comes first (the rows of
// each kind, the time it took, the button on to the store list), the list
// of steps below it.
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

    Flickable {
        anchors.fill: parent
        contentHeight: content.implicitHeight
        clip: true
        visible: page.state.partialSuccess || page.state.success

        ColumnLayout {
            id: content
            width: parent.width
            spacing: 10

            // What is now on this computer, and how long it took.
            ColumnLayout {
                objectName: "syncSummary"
                Layout.fillWidth: true
                Layout.maximumWidth: 420
                visible: page.state.success
                spacing: 6
                ThemedText {
                    objectName: "syncFinished"
                    text: qsTrId("Syncing_finish")
                    bold: true
                    font.pixelSize: 16
                }
                Repeater {
                    model: bloc.summary
                    delegate: RowLayout {
                        required property var modelData
                        Layout.fillWidth: true
                        ThemedText {
                            Layout.fillWidth: true
                            text: qsTrId(modelData.kind)
                        }
                        ThemedText {
                            objectName: "count_" + modelData.kind
                            text: Number(modelData.rows).toLocaleString(Qt.locale(MyApp.localeName), "f", 0)
                            bold: true
                        }
                    }
                }
                ThemedText {
                    objectName: "syncTook"
                    visible: bloc.summary.length > 0
                    text: qsTrId("syncTook").arg(Number(bloc.seconds).toLocaleString(Qt.locale(MyApp.localeName), "f", 1))
                    color: Theme.muted
                }
                PrimaryButton {
                    objectName: "doneButton"
                    Layout.alignment: Qt.AlignHCenter
                    Layout.topMargin: 10
                    text: qsTrId("syncContinue")
                    onClicked: MyApp.finishSync()
                }
                // Sales kept here still go with the next upload.
                WaitingSalesPanel {
                    Layout.alignment: Qt.AlignHCenter
                    Layout.maximumWidth: page.width - 40
                }
                Item { implicitHeight: 10 }
            }
            // The steps stay listed once the download is done.
            Repeater {
                id: progressList
                objectName: "progressList"
                model: bloc.progress
                delegate: RowLayout {
                    required property var modelData
                    Layout.fillWidth: true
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
                    }
                }
            }

        }
    }

    // A failed download says why and can be run again from here: after a
    // sign-in this screen is the only page.
    ColumnLayout {
        anchors.centerIn: parent
        width: parent.width - 40
        visible: page.state.failure
        spacing: 16
        ThemedText {
            objectName: "syncFailure"
            Layout.fillWidth: true
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            text: page.state.failure ? String(page.state.message) : ""
        }
        PrimaryButton {
            objectName: "syncAgainButton"
            Layout.alignment: Qt.AlignHCenter
            text: qsTrId("tryAgain")
            onClicked: bloc.start()
        }
    }
}
