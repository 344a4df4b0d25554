import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Controls.Material
import Zeltra
import Zeltra.Core

// The sign-in screen: user name, password, "Remember Me" and the sign-in.
// Its texts are fixed English texts in both languages.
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
    Component.onDestruction: bloc.dispose()

    header: ToolBar {
        Material.background: Theme.card
        RowLayout {
            anchors.fill: parent
            ThemedText {
                Layout.fillWidth: true
                leftPadding: 20
                rightPadding: 20
                text: "Login Page"
                role: Theme.titleLarge
                color: Theme.brand
            }
            ToolButton {
                contentItem: MaterialIcon {
                    name: Icons.arrowCircleRight
                    size: Theme.appBarIconSize
                }
                onClicked: Navigator.popRoute(true)
            }
        }
    }

    ScrollView {
        anchors.fill: parent
        contentWidth: availableWidth

        ColumnLayout {
            width: Math.min(parent.width - 40, 480)
            x: (parent.width - width) / 2
            spacing: 16

            Item { Layout.preferredHeight: 40 }
            ThemedText {
                text: "Login"
                role: Theme.headlineMedium
                font.bold: true
            }
            TextField {
                id: userName
                objectName: "userName"
                Layout.fillWidth: true
                placeholderText: "Username"
                inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
                onTextChanged: bloc.changeUserName(text)
                onAccepted: password.forceActiveFocus()
            }
            TextField {
                id: password
                objectName: "password"
                Layout.fillWidth: true
                placeholderText: "Password"
                echoMode: TextInput.Password
                passwordCharacter: "•"
                onTextChanged: bloc.changePassword(text)
                onAccepted: bloc.submit()
            }
            RowLayout {
                Layout.fillWidth: true
                CheckBox {
                    checked: bloc.rememberMe
                    onToggled: bloc.changeRememberMe(checked)
                }
                ThemedText { text: "Remember Me" }
                Item { Layout.fillWidth: true }
                Button {
                    flat: true
                    text: "Forgot Password?"
                }
            }
            Button {
                objectName: "loginButton"
                Layout.fillWidth: true
                Layout.preferredHeight: 50
                highlighted: true
                text: "Login"
                enabled: !bloc.busy
                onClicked: bloc.submit()
            }
            BusyIndicator {
                Layout.alignment: Qt.AlignHCenter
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
