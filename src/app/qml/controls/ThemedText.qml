import QtQuick
import QtQuick.Controls
import Zeltra

// A label in one of the theme's text roles. Start-aligned by default, so that
// it sits on the right in Arabic.
Label {
    property TextRole role: Theme.bodyMedium
    font.pixelSize: role.size
    font.weight: role.weight
    color: role.color
    horizontalAlignment: Text.AlignLeft
}
