import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Controls.Material
import Zeltra

// Placeholder of the sign-in page until it is built: it receives this
// machine's device information and leads back.
RoutePage {
    id: page

    // deviceId and deviceName of this machine.
    property var deviceInfo

    header: ToolBar {
        Material.background: Theme.card
        RowLayout {
            anchors.fill: parent
            ThemedText {
                Layout.fillWidth: true
                leftPadding: 20
                text: qsTrId("login")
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
}
