import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Controls.Material.impl
import Zeltra

// One tile of the store home page: a card with an icon above its text.
AbstractButton {
    id: tile

    property string iconName
    property color color: Theme.white

    implicitWidth: 160
    implicitHeight: 120
    hoverEnabled: true

    background: Rectangle {
        radius: 4
        color: tile.color
        layer.enabled: true
        layer.effect: ElevationEffect {
            elevation: tile.down ? 8 : 20
        }
        Ripple {
            clipRadius: 4
            width: parent.width
            height: parent.height
            pressed: tile.pressed
            anchor: tile
            active: tile.down || tile.hovered || tile.visualFocus
            color: Qt.rgba(0, 0, 0, 0.08)
        }
    }

    contentItem: Column {
        spacing: 10
        topPadding: (tile.height - implicitHeight) / 2

        MaterialIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            name: tile.iconName
            size: 30
            color: Theme.black
        }

        Label {
            width: tile.width
            horizontalAlignment: Text.AlignHCenter
            text: tile.text
            font.pixelSize: 12
            color: Theme.black
            elide: Text.ElideRight
        }
    }
}
