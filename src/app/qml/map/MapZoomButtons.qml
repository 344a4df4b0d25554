import QtQuick
import Zeltra

// The map's zoom buttons, one above the other 10 apart: each fits the
// visible area with a margin of 12, then shows the same centre one zoom level
// closer (at most 19) or farther (at least 4).
Column {
    id: root

    property MapView map

    spacing: 10

    MapFab {
        objectName: "zoomInButton"
        iconName: Icons.add
        onClicked: if (root.map) root.map.zoomIn()
    }
    MapFab {
        objectName: "zoomOutButton"
        iconName: Icons.remove
        onClicked: if (root.map) root.map.zoomOut()
    }
}
