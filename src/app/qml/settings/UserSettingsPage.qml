import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zeltra
import Zeltra.Core

// The user settings: who is signed in, password change, language, dark mode,
// fetching updates, uploading local changes and signing out. Every switch
// here does what it says; none is shown that would do nothing.
CustomScaffold {
    id: page

    title: qsTrId("settings")
    form: true

    UploadBloc { id: upload }
    UpdatesRunner {
        id: updates
        onStarted: MyApp.showLoaderDialog(qsTrId("update"))
        onFinished: MyApp.closeLoaderDialog()
    }
    Component.onDestruction: upload.dispose()
    Component.onCompleted: CurrentUser.refresh()

    Flickable {
        anchors.fill: parent
        contentHeight: column.implicitHeight
        clip: true

        ColumnLayout {
            id: column
            width: parent.width
            spacing: 10

            ColumnLayout {
                spacing: 5
                ThemedText {
                    objectName: "userName"
                    text: CurrentUser.name
                    bold: true
                }
                ThemedText {
                    text: CurrentUser.email
                    color: Theme.muted
                    font.pixelSize: 14
                }
                ThemedText {
                    objectName: "changePasswordLink"
                    text: qsTrId("changePassword")
                    color: Theme.link
                    font.underline: true
                    MouseArea {
                        anchors.fill: parent
                        cursorShape: Qt.PointingHandCursor
                        onClicked: Navigator.pushNamed("changePassword")
                    }
                }
            }

            SelectInput {
                objectName: "languageSelect"
                Layout.fillWidth: true
                label: qsTrId("language")
                items: ["ar", "en"]
                textOf: function (language) { return MyApp.languageName(language) }
                value: MyApp.language
                setter: function (language) { MyApp.changeLanguage(language) }
            }

            CheckboxDefault {
                objectName: "darkModeSwitch"
                Layout.fillWidth: true
                label: qsTrId("darkmode")
                value: MyApp.darkMode
                setter: function (dark) { MyApp.chnageThemeMode(dark) }
            }

            PrimaryButton {
                objectName: "fetchUpdatesButton"
                Layout.alignment: Qt.AlignHCenter
                text: qsTrId("updateNow")
                onClicked: updates.fetch()
            }

            PrimaryButton {
                objectName: "uploadButton"
                Layout.alignment: Qt.AlignHCenter
                text: qsTrId("send_update")
                onClicked: {
                    processDialog.open()
                    upload.start()
                }
            }

            WaitingSalesPanel {
                id: keptSales
                Layout.fillWidth: true
                listRefused: true
                Connections {
                    target: upload
                    function onStateChanged() {
                        if (upload.state.success || upload.state.failure) keptSales.refresh()
                    }
                }
            }

            PrimaryButton {
                objectName: "logoutButton"
                Layout.alignment: Qt.AlignHCenter
                text: qsTrId("logout")
                onClicked: MyApp.logout()
            }
        }
    }

    // Follows the upload's state; closed by a click outside it.
    Dialog {
        id: processDialog
        objectName: "processDialog"
        title: qsTrId("process")
        modal: true
        anchors.centerIn: Overlay.overlay
        background: PopupBackground {}
        closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape
        width: 360
        height: 200
        readonly property var state: upload.state
        contentItem: Item {
            Spinner {
                anchors.centerIn: parent
                running: processDialog.state.kind === 0 || processDialog.state.loading
                visible: running
            }
            ThemedText {
                anchors.fill: parent
                wrapMode: Text.Wrap
                verticalAlignment: Text.AlignVCenter
                visible: !(processDialog.state.kind === 0 || processDialog.state.loading)
                text: processDialog.state.failure ? String(processDialog.state.message)
                    : processDialog.state.success ? String(processDialog.state.data)
                    : processDialog.state.partialSuccess ? String(processDialog.state.message) : ""
            }
        }
    }
}
