import QtQuick
import Zeltra

// One Material icon, in the brand colour by default. Icons that point the way
// of reading (forward arrows) set mirrorInRightToLeft.
Text {
    id: icon
    property string name
    property real size: Theme.iconSize
    property bool mirrorInRightToLeft: false

    text: name
    font.family: Icons.fontFamily
    font.pixelSize: size
    color: Theme.brand
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    transform: Scale {
        origin.x: icon.width / 2
        xScale: icon.mirrorInRightToLeft && MyApp.rightToLeft ? -1 : 1
    }
}
