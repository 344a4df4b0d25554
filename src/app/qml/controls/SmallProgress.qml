import QtQuick
import QtQuick.Controls

// The small progress indicator shown while a control waits for its value.
BusyIndicator {
    implicitWidth: 24
    implicitHeight: 24
    padding: 0
    running: visible
}
