import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Zeltra

// The dense drop-down inside the grey boxes of the forms and the drawer:
// black text at the start side, no frame of its own.
ComboBox {
    id: combo

    flat: true
    topInset: 0
    bottomInset: 0
    leftPadding: 0
    rightPadding: 0
    Material.foreground: Theme.black
    Material.accent: Theme.brand

    contentItem: Text {
        leftPadding: combo.mirrored ? combo.indicator.width + combo.spacing : 0
        rightPadding: combo.mirrored ? 0 : combo.indicator.width + combo.spacing
        text: combo.displayText
        font: combo.font
        color: combo.enabled ? Theme.black : Theme.grey
        horizontalAlignment: Text.AlignLeft
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
}
