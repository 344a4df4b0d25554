import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Zeltra

// The dense drop-down inside the light grey boxes of the forms and the
// drawer: black text at the start side, no frame of its own.
ComboBox {
    id: combo

    flat: true
    // The box is light in both themes, and so is its list of choices: its
    // black text would not read on the dark theme's popup.
    Material.theme: Material.Light
    topInset: 0
    bottomInset: 0
    leftPadding: 0
    rightPadding: 0
    Material.foreground: Theme.textOnBox
    Material.accent: Theme.brand
    // Light in both themes like the box, drawn by hand (see BarBackground).
    popup.background: PopupBackground {
        color: Theme.white
    }

    // The choices show their texts as they are ("&" included).
    delegate: PlainTextDelegate {
        required property var model
        required property int index
        width: ListView.view ? ListView.view.width : combo.width
        text: model[combo.textRole]
        textColor: Theme.textOnBox
        highlighted: combo.highlightedIndex === index
    }

    contentItem: Text {
        textFormat: Text.PlainText
        leftPadding: combo.mirrored ? combo.indicator.width + combo.spacing : 0
        rightPadding: combo.mirrored ? 0 : combo.indicator.width + combo.spacing
        text: combo.displayText
        font: combo.font
        color: combo.enabled ? Theme.textOnBox : Theme.grey700
        horizontalAlignment: Text.AlignLeft
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
}
