import QtQuick
import Zeltra

// One Material icon, in the theme's icon colour by default. Icons that point
// the way of reading (forward arrows) set mirrorInRightToLeft; icons drawn for
// the right-to-left reading and pointing against it (the back arrow, which
// points right, the way back in Arabic) set mirrorInLeftToRight.
Text {
    id: icon
    property string name
    property real size: Theme.iconSize
    property bool mirrorInRightToLeft: false
    property bool mirrorInLeftToRight: false
    readonly property bool mirroredNow: MyApp.rightToLeft ? mirrorInRightToLeft : mirrorInLeftToRight

    text: name
    font.family: Icons.fontFamily
    font.pixelSize: size
    color: Theme.icon
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    transform: Scale {
        origin.x: icon.width / 2
        xScale: icon.mirroredNow ? -1 : 1
    }
}
