import QtQuick
import Zeltra

// The label above a bound input: 16, weight 500, grey 700, then a 13-high gap.
Item {
    property alias text: label.text
    property alias role: label.role
    property int gap: 13
    implicitWidth: label.implicitWidth
    implicitHeight: label.implicitHeight + gap
    ThemedText {
        id: label
        width: parent.width
        role: Theme.inputLabel
    }
}
