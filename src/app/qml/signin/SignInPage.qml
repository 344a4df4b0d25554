import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Controls.Material
import Zeltra
import Zeltra.Core

// The sign-in screen: the server (its "Server" entry, open by itself at
// first run, checks an address before storing it), user name, password,
// "Remember me" and the sign-in, in the labelled inputs and the primary
// button of the other forms.
RoutePage {
    id: page

    // deviceId and deviceName of this machine.
    property var deviceInfo

    LoginBloc {
        id: bloc
        Component.onCompleted: {
            if (page.deviceInfo)
                setDevice(page.deviceInfo.deviceId, page.deviceInfo.deviceName)
        }
        onSnackBar: (text, durationMs) => snack.show(text, durationMs)
    }
    Component.onDestruction: {
        bloc.dispose()
        server.dispose()
    }

    ServerSetupBloc {
        id: server
        onSaved: (text) => {
            snack.show(text, 4000)
            page.serverOpen = false
        }
    }
    property bool serverOpen: server.firstRun

    header: ToolBar {
        background: BarBackground {}
        RowLayout {
            anchors.fill: parent
            ThemedText {
                Layout.fillWidth: true
                leftPadding: 20
                rightPadding: 20
                text: qsTrId("loginPage")
                role: Theme.barTitle
            }
            ToolButton {
                contentItem: MaterialIcon {
                    name: Icons.arrowCircleRight
                    size: Theme.appBarIconSize
                    mirrorInLeftToRight: true
                }
                onClicked: Navigator.popRoute(true)
            }
        }
    }

    ScrollView {
        anchors.fill: parent
        contentWidth: availableWidth

        ColumnLayout {
            width: Math.min(parent.width - 40, Theme.formMaxWidth)
            x: (parent.width - width) / 2
            spacing: 0

            Item { Layout.preferredHeight: 24 }
            // The server this program signs in to, and the entry to change it.
            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                ThemedText {
                    objectName: "serverShown"
                    Layout.fillWidth: true
                    elide: Text.ElideMiddle
                    text: qsTrId("serverTitle") + ": " + server.storedAddress
                }
                Button {
                    objectName: "serverButton"
                    flat: true
                    font.capitalization: Font.MixedCase
                    Material.foreground: Theme.brandText
                    text: qsTrId("serverChange")
                    onClicked: page.serverOpen = !page.serverOpen
                }
            }
            ColumnLayout {
                objectName: "serverEntry"
                Layout.fillWidth: true
                visible: page.serverOpen
                spacing: 0
                ThemedText {
                    Layout.fillWidth: true
                    Layout.bottomMargin: 8
                    visible: server.firstRun
                    wrapMode: Text.Wrap
                    text: qsTrId("serverFirstRun")
                }
                Input {
                    objectName: "serverErpInput"
                    Layout.fillWidth: true
                    label: qsTrId("serverErpAddress")
                    value: server.erpAddress
                    singleLine: true
                    followsValue: true
                    textInputType: Qt.ImhUrlCharactersOnly | Qt.ImhNoAutoUppercase
                    setter: server.changeErpAddress
                    onAccepted: server.submit()
                }
                Input {
                    objectName: "serverIdentityInput"
                    Layout.fillWidth: true
                    label: qsTrId("serverIdentityAddress")
                    value: server.identityAddress
                    singleLine: true
                    followsValue: true
                    textInputType: Qt.ImhUrlCharactersOnly | Qt.ImhNoAutoUppercase
                    setter: server.changeIdentityAddress
                    onAccepted: server.submit()
                }
                ThemedText {
                    objectName: "serverError"
                    Layout.fillWidth: true
                    Layout.bottomMargin: 8
                    visible: server.error !== ""
                    wrapMode: Text.Wrap
                    color: Theme.errorText
                    text: server.error
                }
                PrimaryButton {
                    objectName: "serverSaveButton"
                    Layout.fillWidth: true
                    text: qsTrId("serverCheckAndSave")
                    enabled: !server.busy
                    onClicked: server.submit()
                }
                SmallProgress {
                    Layout.alignment: Qt.AlignHCenter
                    Layout.topMargin: 8
                    running: server.busy
                    visible: running
                }
                Item { Layout.preferredHeight: 16 }
            }
            ThemedText {
                Layout.bottomMargin: 24
                text: qsTrId("login")
                role: Theme.headlineMedium
                bold: true
            }
            // Labelled, outlined inputs like every other form; each label
            // stays above its field while text is typed.
            Input {
                id: userName
                objectName: "userName"
                Layout.fillWidth: true
                label: qsTrId("userName")
                value: ""
                singleLine: true
                textInputType: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
                setter: bloc.changeUserName
                onAccepted: password.forceActiveFocus()
            }
            Input {
                id: password
                objectName: "password"
                Layout.fillWidth: true
                label: qsTrId("password")
                value: ""
                obscureText: true
                setter: bloc.changePassword
                onAccepted: bloc.submit()
            }
            RowLayout {
                Layout.fillWidth: true
                Layout.bottomMargin: 10
                spacing: 0
                CheckBox {
                    objectName: "rememberMe"
                    checked: bloc.rememberMe
                    onToggled: bloc.changeRememberMe(checked)
                }
                ThemedText { text: qsTrId("rememberMe") }
                Item { Layout.fillWidth: true }
                Button {
                    flat: true
                    font.capitalization: Font.MixedCase
                    Material.foreground: Theme.brandText
                    text: qsTrId("forgotPassword")
                }
            }
            PrimaryButton {
                objectName: "loginButton"
                Layout.fillWidth: true
                text: qsTrId("login")
                enabled: !bloc.busy
                onClicked: bloc.submit()
            }
            SmallProgress {
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: 16
                running: bloc.busy
                visible: running
            }
        }
    }

    // Snack bar at the bottom: one message at a time.
    Rectangle {
        id: snack
        property int shownMs: 4000
        function show(text, durationMs) {
            snackText.text = text
            shownMs = durationMs > 0 ? durationMs : 4000
            visible = true
            snackTimer.restart()
        }
        visible: false
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottomMargin: 24
        width: Math.min(parent.width - 40, snackText.implicitWidth + 48)
        height: snackText.implicitHeight + 28
        radius: 4
        color: "#323232"
        Text {
            id: snackText
            anchors.centerIn: parent
            width: parent.width - 48
            color: "white"
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
        }
        Timer {
            id: snackTimer
            interval: snack.shownMs
            onTriggered: snack.visible = false
        }
    }
}
