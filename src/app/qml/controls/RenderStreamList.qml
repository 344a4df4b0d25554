import QtQuick
import QtQuick.Controls
import Zeltra

// A list screen's body, drawn from the latest state of its state stream:
// a progress indicator before the first state and while loading, the
// failure's message, "Not Data Found" for an empty list, else one row per
// entry of the success data, built by `delegate` (modelData: the entry).
Item {
    id: root

    property var state
    property Component delegate
    readonly property var rows: state && state.success && Array.isArray(state.data) ? state.data : []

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
        visible: !!root.state && root.state.success && root.rows.length === 0
        text: qsTrId("noDataFound")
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
        visible: root.rows.length > 0
        clip: true
        model: root.rows
        delegate: root.delegate
        ScrollBar.vertical: ScrollBar {}
    }
}
