import QtQuick
import QtQuick.Controls
import Zeltra

// A switch in the theme's colours: brand thumb when on, a grey that reads on
// the surface when off, on a grey 300 track.
Switch {
    id: control
    indicator: Item {
        implicitWidth: 38
        implicitHeight: 32
        x: control.text ? (control.mirrored ? control.width - width - control.rightPadding
                                            : control.leftPadding)
                        : control.leftPadding + (control.availableWidth - width) / 2
        y: control.topPadding + (control.availableHeight - height) / 2

        Rectangle {
            width: parent.width
            height: 14
            radius: 7
            y: (parent.height - height) / 2
            color: Theme.switchTrack
        }
        Rectangle {
            width: 20
            height: 20
            radius: 10
            y: (parent.height - height) / 2
            x: Math.max(0, Math.min(parent.width - width,
                                    control.visualPosition * parent.width - width / 2))
            color: control.checked ? Theme.switchOn : Theme.switchOff
            border.width: control.checked ? 0 : 1
            border.color: Qt.rgba(0, 0, 0, 0.15)
            Behavior on x {
                enabled: !control.pressed
                SmoothedAnimation { duration: 300 }
            }
        }
    }
}
