import QtQuick
import QtQuick.Controls
import QtQuick.Shapes
import Zeltra

// The progress indicator of every screen: a faint ring with a turning arc in
// the icon colour, `size` wide and high (Theme.smallSpinner in a row or a
// field, Theme.largeSpinner alone on a page). Drawn as a whole ring so that it
// reads as a spinner also when the arc stands still (a still picture, the
// software renderer).
BusyIndicator {
    id: control

    property real size: Theme.largeSpinner
    readonly property real stroke: Math.max(2, Math.round(size / 9))

    implicitWidth: size
    implicitHeight: size
    padding: 0
    running: visible

    contentItem: Item {
        implicitWidth: control.size
        implicitHeight: control.size
        visible: control.running

        Shape {
            anchors.fill: parent
            antialiasing: true
            ShapePath {
                strokeColor: Qt.rgba(Theme.icon.r, Theme.icon.g, Theme.icon.b, 0.25)
                strokeWidth: control.stroke
                fillColor: "transparent"
                PathAngleArc {
                    centerX: control.size / 2
                    centerY: control.size / 2
                    radiusX: (control.size - control.stroke) / 2
                    radiusY: radiusX
                    startAngle: 0
                    sweepAngle: 360
                }
            }
        }

        Shape {
            id: arc
            anchors.fill: parent
            antialiasing: true
            ShapePath {
                strokeColor: Theme.icon
                strokeWidth: control.stroke
                fillColor: "transparent"
                capStyle: ShapePath.RoundCap
                PathAngleArc {
                    centerX: control.size / 2
                    centerY: control.size / 2
                    radiusX: (control.size - control.stroke) / 2
                    radiusY: radiusX
                    startAngle: -90
                    sweepAngle: 100
                }
            }
            RotationAnimator on rotation {
                from: 0
                to: 360
                duration: 1000
                loops: Animation.Infinite
                running: control.running && control.visible
            }
        }
    }
}
