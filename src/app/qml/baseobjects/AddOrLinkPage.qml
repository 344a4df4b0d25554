import QtQuick
import Zeltra

// Placeholder: the frame and the title until this screen is built.
CustomScaffold {
    title: qsTrId("add_or_link_baseobject")

    // The route's map argument.
    property var args
}
