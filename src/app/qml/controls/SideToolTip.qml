import QtQuick
import QtQuick.Controls
import Zeltra

// A button's tool-tip beside the button, at the side toward the middle of
// the window, as high as the bar the button sits in: it never covers what is
// shown under the bar (the invoice's number under the title bar's actions).
ToolTip {
    delay: 1000
    visible: parent ? parent.hovered : false
    y: parent ? (parent.height - height) / 2 : 0
    x: parent ? (MyApp.rightToLeft ? parent.width + 4 : -width - 4) : 0
}
