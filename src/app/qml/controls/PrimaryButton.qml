import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Controls.Material.impl
import Zeltra

// The raised brand-coloured button: at least two thirds of the window wide by
// default, 50 high, rounded corners of 10.
Button {
    id: control

    property real minWidth: Window.window ? Window.window.width / 1.5 : 200
    property real buttonHeight: 50

    implicitWidth: Math.max(minWidth, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: buttonHeight
    topInset: 0
    bottomInset: 0
    leftInset: 0
    rightInset: 0
    padding: 16

    contentItem: Label {
        text: control.text
        font.pixelSize: 14
        font.weight: Font.Medium
        color: Theme.white
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }

    background: Rectangle {
        radius: 10
        color: !control.enabled ? Theme.grey : control.down ? Theme.red : Theme.brand
        layer.enabled: control.enabled
        layer.effect: ElevationEffect {
            elevation: control.down ? 1 : 20
        }
        Ripple {
            clipRadius: 10
            width: parent.width
            height: parent.height
            pressed: control.pressed
            anchor: control
            active: control.down || control.visualFocus
            color: Qt.rgba(0.298, 0.686, 0.314, 0.5)
        }
    }
}
