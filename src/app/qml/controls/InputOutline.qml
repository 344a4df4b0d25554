import QtQuick
import Zeltra

// The outlined border of a text input: grey at rest, brand and wider with focus.
Rectangle {
    property Item control
    implicitHeight: 56
    color: "transparent"
    radius: 4
    border.width: control && control.activeFocus ? 2 : 1
    border.color: control && control.activeFocus ? Theme.brand
                                                 : Theme.outline
}
