import QtQuick
import Zeltra

// Placeholder: the frame and the title until this screen is built.
CustomScaffold {
    title: qsTrId("add_Edit").arg(qsTrId("product"))

    // The record to edit; empty for a new one.
    property string objectGuid
}
