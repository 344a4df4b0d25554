import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Controls.Material.impl
import Zeltra

// The raised button in the theme's accent (the brand, darkened so that its
// white text reads): at least two thirds of the window wide by default but
// never wider than a form, 50 high, rounded corners of 10, its text as
// written (not in capitals).
Button {
    id: control

    property real minWidth: Math.min(Theme.formMaxWidth, Window.window ? Window.window.width / 1.5 : 200)
    property real buttonHeight: Theme.buttonHeight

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
        font.capitalization: Font.MixedCase
        color: Theme.textOnAccent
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
            color: !control.enabled ? Theme.grey : control.down ? Theme.accentPressed : Theme.accent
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
}
