import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material

// A row of a list of choices that shows its text exactly as it is: a name
// such as "Dairy & Eggs" keeps its "&" (a button's own label would take it
// for a keyboard mnemonic and underline the next letter instead).
ItemDelegate {
    id: control

    // The colour of the text; the style's foreground unless set.
    property color textColor: control.Material.foreground

    contentItem: Text {
        objectName: "plainText"
        text: control.text
        textFormat: Text.PlainText
        font: control.font
        color: control.textColor
        elide: Text.ElideRight
        verticalAlignment: Text.AlignVCenter
        horizontalAlignment: Text.AlignLeft
    }
}
