import QtQuick
import QtQuick.Controls
import Zeltra

// A list screen's body: the list's state and its rows, given apart.
//
//   RenderStreamList { state: bloc.state; model: bloc.rows; delegate: ... }
//
// A progress indicator before the first state and while loading, the
// failure's message, "Not Data Found" once loaded with no row to show, else
// one row per entry of `model` (a list model), built by `delegate` (its
// required properties are the model's roles). With `grid` the entries are
// cells of cellWidth by cellHeight, as many to a row as fit.
Item {
    id: root

    property var state
    property var model
    property Component delegate
    property bool grid: false
    property real cellWidth: 360
    property real cellHeight: 120
    // What an empty list says.
    property string emptyText: qsTrId("noDataFound")
    readonly property int count: grid ? gridView.count : list.count
    readonly property Item view: grid ? gridView : list
    // The objectGuid of a row to bring into view once the rows hold it (the
    // row an editor just saved). The list reads its rows anew when it shows
    // again, which puts it back at the top: the row is shown until a new
    // read of the rows has been shown with it, then left to the user.
    property string showRow
    property bool rowPending: false
    property bool readSinceKey: false

    onShowRowChanged: {
        rowPending = showRow !== ""
        readSinceKey = false
        Qt.callLater(bringRowIntoView)
    }
    onCountChanged: Qt.callLater(bringRowIntoView)
    onStateChanged: Qt.callLater(bringRowIntoView)
    Connections {
        target: root.model
        ignoreUnknownSignals: true
        function onModelReset() {
            root.readSinceKey = true
            Qt.callLater(root.bringRowIntoView)
        }
    }

    function bringRowIntoView() {
        if (!rowPending || !model || typeof model.find !== "function")
            return
        const row = model.find("objectGuid", showRow)
        if (row < 0)
            return
        view.positionViewAtIndex(row, grid ? GridView.Contain : ListView.Contain)
        if (readSinceKey)
            rowPending = false
    }

    Spinner {
        anchors.centerIn: parent
        running: !root.state || root.state.kind === 0 || root.state.loading || root.state.partialSuccess
        visible: running
    }

    ThemedText {
        objectName: "failureText"
        anchors.centerIn: parent
        width: parent.width - 40
        visible: !!root.state && root.state.failure
        text: visible ? String(root.state.message) : ""
        role: Theme.bodyLarge
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
    }

    ThemedText {
        objectName: "noDataText"
        anchors.centerIn: parent
        visible: !!root.state && root.state.success && root.count === 0
        text: root.emptyText
        font.pixelSize: 16
        bold: true
    }

    // Reaches Theme.shadowRoom beyond the body on each side so that the
    // cards' shadows (drawn inside each row) are not cut by the clipping;
    // ListCardItem insets its card by the same room.
    ListView {
        id: list
        objectName: "rows"
        anchors.fill: parent
        anchors.margins: -Theme.shadowRoom
        topMargin: Theme.shadowRoom - 5
        bottomMargin: Theme.shadowRoom
        visible: !root.grid && !!root.state && root.state.success && count > 0
        clip: true
        model: root.grid ? null : root.model
        delegate: root.delegate
        reuseItems: true
        ScrollBar.vertical: ScrollBar {}
    }

    GridView {
        id: gridView
        objectName: "cells"
        anchors.fill: parent
        anchors.margins: -Theme.shadowRoom
        topMargin: Theme.shadowRoom - 5
        bottomMargin: Theme.shadowRoom
        visible: root.grid && !!root.state && root.state.success && count > 0
        clip: true
        // Cells share the width evenly, none narrower than cellWidth.
        cellWidth: width / Math.max(1, Math.floor(width / root.cellWidth))
        cellHeight: root.cellHeight
        model: root.grid ? root.model : null
        delegate: root.delegate
        reuseItems: true
        ScrollBar.vertical: ScrollBar {}
    }
}
