import QtQuick
import Zeltra

// The outlined border of a text input: grey at rest, brand and wider with
// focus, the danger colour while the text is wrong.
Rectangle {
    property Item control
    property bool wrong: false
    implicitHeight: 56
    color: "transparent"
    radius: 4
    border.width: control && control.activeFocus ? 2 : 1
    border.color: wrong ? Theme.errorText
                        : control && control.activeFocus ? Theme.brand : Theme.outline
}
