import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zeltra

// The user settings page (language, dark mode and sign-out so far; the
// account, fetch and upload parts come with the synchronisation screens).
CustomScaffold {
    id: page

    title: qsTrId("settings")
    bottomBar: AppBar1 {}

    Flickable {
        anchors.fill: parent
        contentHeight: column.implicitHeight
        clip: true

        ColumnLayout {
            id: column
            width: parent.width
            spacing: 10

            SelectInput {
                objectName: "languageSelect"
                Layout.fillWidth: true
                label: qsTrId("language")
                items: ["en", "ar"]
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
                objectName: "logoutButton"
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: 10
                text: qsTrId("logout")
                onClicked: MyApp.logout()
            }
        }
    }
}
