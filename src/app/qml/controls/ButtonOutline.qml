import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Controls.Material.impl
import Zeltra

// The outlined button: white, a 2-wide brand outline, rounded corners of 10,
// at least two thirds of the window wide (never wider than a form) and 57
// high. Its text, as written, is in the darkened brand that reads on white.
Button {
    id: control

    property real minWidth: Math.min(Theme.formMaxWidth, Window.window ? Window.window.width / 1.5 : 200)

    implicitWidth: Math.max(minWidth, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Theme.outlineButtonHeight
    topInset: 0
    bottomInset: 0
    leftInset: 0
    rightInset: 0
    padding: 16

    contentItem: Label {
        text: control.text
        font.pixelSize: 14
        font.weight: Font.Medium
        font.capitalization: Font.MixedCase
        color: Theme.textOnOutlineButton
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }

    // The shadow is a picture (CardShadow), not a layer effect: the effect
    // draws nothing at all under the software renderer, the fill included.
    background: Item {
        CardShadow {
            target: fill
            visible: control.enabled && !control.down
            // Lighter than a card's: buttons stand 10 apart.
            opacity: 0.4
        }
        Rectangle {
            id: fill
            anchors.fill: parent
            radius: 10
            color: Theme.outlineButton
            border.width: 2
            border.color: Theme.brand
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
}
