import QtQuick
import Zeltra

// Whether the user may open a route (its permission, as the navigator checks
// it): false until the answer comes. A button that leads there is shown only
// when granted, as the drawer shows its entries.
//
//   RouteAccess { id: addAccess; route: "storeAdd" }
//   ToolButton { visible: addAccess.granted }
QtObject {
    id: access

    property string route
    property bool granted: false
    // Changed to ask again (a page shown once more).
    property int round: 0
    property int generation: 0

    function refresh() {
        const run = ++generation
        if (route === "") {
            granted = false
            return
        }
        Navigator.mayOpenRoute(route).then(function (answer) {
            if (run === access.generation)
                access.granted = answer
        })
    }

    onRouteChanged: refresh()
    onRoundChanged: refresh()
    Component.onCompleted: refresh()
}
