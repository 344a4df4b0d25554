import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Zeltra

// One entry of the drawer: icon, title, optional subtitle and a small arrow at
// the end; the brand colour marks the selected entry.
ItemDelegate {
    id: control

    property string iconName
    property string title
    property string subtitle
    property color subtitleColor: Theme.success
    property bool selected: false

    implicitHeight: subtitle !== "" ? 52 : 40
    leftPadding: 16
    rightPadding: 16
    highlighted: selected
    Material.foreground: selected ? Theme.brandText : Theme.foreground

    background: Rectangle {
        color: control.selected ? Qt.rgba(0x71 / 255, 0x8e / 255, 0x14 / 255, 0.14)
                                : control.hovered ? Qt.rgba(0, 0, 0, 0.06) : "transparent"
    }

    contentItem: RowLayout {
        spacing: 16

        MaterialIcon {
            name: control.iconName
            size: 20
            Layout.preferredWidth: 24
        }

        Column {
            Layout.fillWidth: true
            spacing: 0
            ThemedText {
                width: parent.width
                text: control.title
                role: Theme.titleLarge
                color: control.selected ? Theme.brandText : Theme.foreground
                elide: Text.ElideRight
            }
            ThemedText {
                width: parent.width
                visible: control.subtitle !== ""
                text: control.subtitle
                role: Theme.bodyMedium
                color: control.subtitleColor
            }
        }

        MaterialIcon {
            name: Icons.arrowForwardIos
            size: 12
            mirrorInRightToLeft: true
            color: control.selected ? Theme.brand : Theme.foreground
        }
    }
}
