import QtQuick
import QtQuick.Controls
import Zeltra

// The sign-in home page: logo, picture, slogan, and the two buttons that lead
// to the sign-in page with this machine's device information.
RoutePage {
    id: page

    function goToSignIn() {
        Navigator.pushNamed("login", MyApp.deviceInfo())
    }

    Flickable {
        anchors.fill: parent
        contentHeight: column.implicitHeight + 40
        clip: true

        Column {
            id: column
            x: 20
            y: 20
            width: parent.width - 40

            Item { width: 1; height: 100 }

            Image {
                objectName: "logo"
                anchors.horizontalCenter: parent.horizontalCenter
                width: 100
                height: 100
                sourceSize: Qt.size(200, 200)
                source: "qrc:/qt/qml/Zeltra/assets/icons/Logo.svg"
            }

            Item { width: 1; height: 40 }

            Image {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 200
                height: 200
                sourceSize: Qt.size(400, 400)
                source: "qrc:/qt/qml/Zeltra/assets/icons/main.svg"
            }

            Item { width: 1; height: 10 }

            ThemedText {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: qsTrId("homepageSlide1")
                role: Theme.headlineMedium
            }

            Item { width: 1; height: 12 }

            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 5
                Repeater {
                    model: 3
                    Rectangle {
                        width: 10
                        height: 5
                        radius: 2
                        color: Theme.primary
                    }
                }
            }

            Item { width: 1; height: 30 }

            PrimaryButton {
                objectName: "loginButton"
                anchors.horizontalCenter: parent.horizontalCenter
                text: qsTrId("login")
                onClicked: page.goToSignIn()
            }

            Item { width: 1; height: 15 }

            ButtonOutline {
                objectName: "createAccountButton"
                anchors.horizontalCenter: parent.horizontalCenter
                text: qsTrId("createAccount")
                onClicked: page.goToSignIn()
            }
        }
    }
}
