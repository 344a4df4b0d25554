import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Controls.Material.impl
import Zeltra

// The outlined button: white, a 2-wide brand outline, rounded corners of 10,
// at least two thirds of the window wide and 57 high.
Button {
    id: control

    property real minWidth: Window.window ? Window.window.width / 1.5 : 200

    implicitWidth: Math.max(minWidth, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: 57
    topInset: 0
    bottomInset: 0
    leftInset: 0
    rightInset: 0
    padding: 16

    contentItem: Label {
        text: control.text
        font.pixelSize: 14
        font.weight: Font.Medium
        color: Theme.brand
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }

    background: Rectangle {
        radius: 10
        color: Theme.white
        border.width: 2
        border.color: Theme.brand
        layer.enabled: control.enabled
        layer.effect: ElevationEffect {
            elevation: 8
        }
        Ripple {
            clipRadius: 10
            width: parent.width
            height: parent.height
            pressed: control.pressed
            anchor: control
            active: control.down || control.visualFocus || control.hovered
            color: Qt.rgba(0x71 / 255, 0x8e / 255, 0x14 / 255, 0.2)
        }
    }
}
