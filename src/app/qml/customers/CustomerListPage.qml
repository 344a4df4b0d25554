import QtQuick
import Zeltra

// Placeholder: the frame and the title until this screen is built.
CustomScaffold {
    title: qsTrId("customers")

    bottomBar: AppBar1 {}
}
