import QtQuick
import QtQuick.Controls
import Zeltra

// A label in one of the theme's text roles. Start-aligned by default, so that
// it sits on the right in Arabic.
//
// Bold is asked for with `bold: true`, not `font.bold`: the role's weight is
// a binding on font.weight, which a plain font.bold would lose to as soon as
// the binding is evaluated.
Label {
    property TextRole role: Theme.bodyMedium
    property bool bold: false
    font.pixelSize: role.size
    font.weight: bold ? Font.Bold : role.weight
    color: role.color
    horizontalAlignment: Text.AlignLeft
}
