import QtQuick
import Zeltra

// Placeholder: the frame and the title until this screen is built.
CustomScaffold {
    title: qsTrId("pos")

    // The route's map argument.
    property var args
}
