import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zeltra

// The wait dialog: modal, a click outside does not close it.
Dialog {
    id: dialog
    objectName: "loaderDialog"

    // Above every page wherever it is made (the window makes it on demand).
    parent: Overlay.overlay
    modal: true
    Overlay.modal: Rectangle {
        color: Qt.rgba(0, 0, 0, 0.54)
    }
    closePolicy: Popup.NoAutoClose
    anchors.centerIn: Overlay.overlay
    background: PopupBackground {}
    visible: MyApp.loaderOpen

    contentItem: RowLayout {
        LayoutMirroring.enabled: MyApp.rightToLeft
        LayoutMirroring.childrenInherit: true
        spacing: 7

        Spinner {
            size: Theme.largeSpinner
            running: dialog.visible
        }
        ThemedText {
            text: MyApp.loaderText
            role: Theme.titleLarge
        }
    }
}
