import QtQuick
import Zeltra

// Placeholder: the frame and the title until this screen is built.
CustomScaffold {
    title: qsTrId("pos")

    // The record to edit; empty for a new one.
    property string objectGuid

    property string cardAction
}
