import QtQuick
import QtQuick.Controls
import QtPositioning
import Zeltra

// The map picker of a position held by two fields of a screen's state object:
//
//   StreamMap {
//       latitude: address.latitude
//       longitude: address.longitude
//       latitudeSetter: address.changelatitude
//       longitudeSetter: address.changelongitude
//   }
//
// While either value is undefined (not delivered yet) a progress indicator
// stands in for the map; an absent (null) value counts as 0. The map is no
// higher than it is wide nor than 60 % of the visible height (the window's),
// so the page's fields and tabs stay within reach. It opens on the stored
// position when there is one (not 0, 0), whichever value came last, else on
// 50.5, 30.51 at zoom 2. The marker stands at the values given; a tap sends
// the tapped latitude and longitude to the setters (and emits picked), and
// the marker moves when they come back. The location button centres the
// view on the device's position at zoom 13, without touching the values.
// The wheel zooms with Ctrl held; without it the page scrolls and the map
// says how to zoom. The tiles' credit stands in the bottom corner.
Item {
    id: root

    property var latitude
    property var longitude
    property var latitudeSetter: null
    property var longitudeSetter: null
    // The zoom the map opens at on a stored position.
    property real storedPositionZoom: 13

    readonly property bool ready: latitude !== undefined && longitude !== undefined
    readonly property real shownLatitude: root.numberOf(latitude)
    readonly property real shownLongitude: root.numberOf(longitude)
    // The height the map must fit in: the window's, unless the page says otherwise.
    property real visibleHeight: Window.window ? Window.window.height : 600
    readonly property real mapHeight: Math.max(160, Math.min(width, visibleHeight * 0.6))
    // The map view once it is shown, else null.
    readonly property MapView map: loader.item

    signal picked(real latitude, real longitude)

    implicitWidth: 300
    implicitHeight: ready ? mapHeight : waiting.implicitHeight

    function numberOf(value) {
        const n = value === undefined || value === null ? 0.0 : Number(value)
        return isFinite(n) ? n : 0.0
    }

    function pick(latitude, longitude) {
        if (typeof latitudeSetter === "function")
            latitudeSetter(latitude)
        if (typeof longitudeSetter === "function")
            longitudeSetter(longitude)
        picked(latitude, longitude)
    }

    SmallProgress {
        id: waiting
        objectName: "mapProgress"
        visible: !root.ready
    }

    Loader {
        id: loader
        active: root.ready
        width: root.width
        height: root.mapHeight
        sourceComponent: MapView {
            id: view
            objectName: "mapView"
            markerLatitude: root.shownLatitude
            markerLongitude: root.shownLongitude
            onTapped: (latitude, longitude) => root.pick(latitude, longitude)
            onWheelNeedsCtrl: wheelHint.show()

            Component.onCompleted: {
                // The values themselves: the view is made while the last of
                // them arrives, before the bindings above have seen it.
                const latitude = root.numberOf(root.latitude)
                const longitude = root.numberOf(root.longitude)
                if (latitude !== 0 || longitude !== 0)
                    centreOn(latitude, longitude, root.storedPositionZoom)
            }

            MaterialIcon {
                objectName: "mapMarker"
                name: Icons.locationPin
                size: 35
                width: 35
                height: 35
                // The pin's tip (22 of the glyph's 24 units down) on the point.
                x: view.markerPoint.x - width / 2
                y: view.markerPoint.y - height * 22 / 24
            }

            // The controls keep their sides in both reading directions.
            Item {
                anchors.fill: parent
                LayoutMirroring.enabled: false
                LayoutMirroring.childrenInherit: true

                MapZoomButtons {
                    map: view
                    anchors.left: parent.left
                    anchors.bottom: parent.bottom
                    anchors.margins: 10
                }

                MapFab {
                    objectName: "gpsButton"
                    iconName: view.locationGranted ? Icons.gpsFixed : Icons.gpsNotFixed
                    anchors.right: parent.right
                    anchors.bottom: credit.visible ? credit.top : parent.bottom
                    anchors.margins: 10
                    onClicked: locator.locate()
                }

                // The tiles' credit, as their server asks.
                Rectangle {
                    id: credit
                    objectName: "mapAttribution"
                    readonly property string text: view.openStreetMapTiles
                                                   ? qsTrId("mapAttributionOsm") : view.attribution
                    visible: text !== ""
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    width: creditText.implicitWidth + 8
                    height: creditText.implicitHeight + 2
                    color: "#ccffffff"
                    Text {
                        id: creditText
                        anchors.centerIn: parent
                        text: credit.text
                        color: "#333333"
                        font.pixelSize: 11
                    }
                }
            }

            // Said when the wheel turns without Ctrl: the page scrolled.
            Rectangle {
                id: wheelHint
                objectName: "mapWheelHint"
                function show() {
                    visible = true
                    hideHint.restart()
                }
                visible: false
                // Above the marker's usual place, the middle.
                anchors.top: parent.top
                anchors.topMargin: 16
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(parent.width - 40, hintText.implicitWidth + 32)
                height: hintText.implicitHeight + 20
                radius: 4
                color: "#cc000000"
                Text {
                    id: hintText
                    anchors.centerIn: parent
                    width: Math.min(implicitWidth, view.width - 72)
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignHCenter
                    color: "white"
                    text: qsTrId("mapWheelHint")
                }
                Timer {
                    id: hideHint
                    interval: 1500
                    onTriggered: wheelHint.visible = false
                }
            }

            // The device's position through the platform's location service.
            // Service off: the snack bar says so. Refused: asked once more,
            // then the snack bar says it was refused (finally, when it was
            // refused before in this run). Read: the view moves there at zoom
            // 13. Not read in time: the view stays where it is.
            PositionSource {
                id: locator

                readonly property int timeoutMs: 10000
                property bool asking: false
                property bool askedAgain: false
                // Refused once already in this run: the next refusal is final.
                property bool refusedBefore: false

                function locate() {
                    if (!valid || !view.locationServiceReachable(name)
                            || sourceError === PositionSource.ClosedError) {
                        snack.show(qsTrId("locationServicesDisabled"), 4000)
                        return
                    }
                    asking = true
                    askedAgain = false
                    ask()
                }
                function ask() {
                    giveUp.restart()
                    update(timeoutMs)
                }
                function refused() {
                    view.locationGranted = false
                    snack.show(refusedBefore ? qsTrId("locationPermissionsPermanentlyDenied")
                                             : qsTrId("locationPermissionsDenied"), 4000)
                    refusedBefore = true
                }
                function stop() {
                    asking = false
                    giveUp.stop()
                }

                active: false
                onPositionChanged: {
                    const c = position.coordinate
                    if (!asking || !c.isValid)
                        return
                    stop()
                    view.locationGranted = true
                    view.centreOn(c.latitude, c.longitude, 13)
                }
                onSourceErrorChanged: {
                    if (!asking || sourceError === PositionSource.NoError)
                        return
                    if (sourceError === PositionSource.AccessError && !askedAgain) {
                        askedAgain = true
                        ask()
                        return
                    }
                    stop()
                    if (sourceError === PositionSource.AccessError)
                        refused()
                    else if (sourceError === PositionSource.ClosedError)
                        snack.show(qsTrId("locationServicesDisabled"), 4000)
                }
            }

            Timer {
                id: giveUp
                interval: locator.timeoutMs + 1000
                onTriggered: {
                    // A refusal that stood from before: no change came.
                    const stillRefused = locator.asking
                            && locator.sourceError === PositionSource.AccessError
                    locator.stop()
                    if (stillRefused)
                        locator.refused()
                }
            }
        }
    }

    SnackBar {
        id: snack
        objectName: "mapSnackBar"
    }
}
