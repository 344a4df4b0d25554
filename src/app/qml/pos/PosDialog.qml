import QtQuick
import QtQuick.Controls
import Zeltra

// A small modal dialog of the point-of-sale screens: a title and a column
// of content, closed by a tap outside or Escape.
Dialog {
    id: dialog

    default property alias content: column.data

    modal: true
    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(480, (parent ? parent.width : 480) - 48)
    background: PopupBackground {}
    Overlay.modal: Rectangle {
        color: Qt.rgba(0, 0, 0, 0.54)
    }
    // Gone at once when closed: while a closing dialog fades it still holds
    // the keys, and a cashier's next key (a "-" right after Enter) would be
    // typed into it instead of reaching the screen.
    exit: null

    // Title and buttons on the dialog's own card: the style's bars of
    // another colour read as a band across it in the dark theme.
    header: ThemedText {
        LayoutMirroring.enabled: MyApp.rightToLeft
        visible: text !== ""
        text: dialog.title
        role: Theme.headlineMedium
        padding: 24
        bottomPadding: 0
        horizontalAlignment: Text.AlignLeft
    }

    contentItem: Column {
        id: column
        spacing: 12
        LayoutMirroring.enabled: MyApp.rightToLeft
        LayoutMirroring.childrenInherit: true
    }
}
