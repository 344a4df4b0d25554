import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Controls.Material.impl
import Zeltra

// One tile of the store home page: a card in the theme's card colour with a
// soft shadow, the icon in the brand colour above the text. Every tile looks
// alike: each one is active.
AbstractButton {
    id: tile

    property string iconName

    implicitWidth: 160
    implicitHeight: 120
    hoverEnabled: true

    background: Item {
        CardShadow {
            target: face
        }
        Rectangle {
            id: face
            anchors.fill: parent
            radius: 4
            color: Theme.card
            border.width: tile.visualFocus ? 2 : 0
            border.color: Theme.brand
            Ripple {
                clipRadius: 4
                width: parent.width
                height: parent.height
                pressed: tile.pressed
                anchor: tile
                active: tile.down || tile.hovered || tile.visualFocus
                color: Qt.rgba(0x71 / 255, 0x8e / 255, 0x14 / 255, 0.12)
            }
        }
    }

    contentItem: Column {
        spacing: 10
        topPadding: (tile.height - implicitHeight) / 2

        MaterialIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            name: tile.iconName
            size: 30
        }

        ThemedText {
            width: tile.width
            horizontalAlignment: Text.AlignHCenter
            text: tile.text
            role: Theme.labelLarge
            elide: Text.ElideRight
        }
    }
}
