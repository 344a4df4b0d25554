import QtQuick
import QtQuick.Controls
import Zeltra

// The base of every page pushed by the navigator: it knows the route it is
// shown in.
Page {
    property string routeName
    property var routeArgument
    background: Rectangle {
        color: Theme.surface
        Behavior on color { ColorAnimation { duration: 200 } }
    }
}
