import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zeltra

// The sign-out confirmation: what goes (this computer's copy of the data; the
// server keeps everything) and how many changes made here still wait for
// upload. "Continue" runs the sign-out; when a step refuses, the dialog stays
// open. When changes still wait for upload, it also offers to discard them
// and sign out.
Dialog {
    id: dialog
    objectName: "logoutDialog"

    // Above every page wherever it is made (the window makes it on demand).
    parent: Overlay.overlay
    modal: true
    Overlay.modal: Rectangle {
        color: Qt.rgba(0, 0, 0, 0.54)
    }
    anchors.centerIn: Overlay.overlay
    background: PopupBackground {}
    width: Math.min(480, (parent ? parent.width : 480) - 48)
    visible: MyApp.logoutDialogOpen
    title: qsTrId("loggingOff")

    onClosed: MyApp.cancelLogout()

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
        LayoutMirroring.enabled: MyApp.rightToLeft
        LayoutMirroring.childrenInherit: true
        spacing: 12
        ThemedText {
            objectName: "logoutMessage"
            width: parent.width
            text: qsTrId("logoffConfirmMessage")
            role: Theme.bodyLarge
            color: Theme.foreground
            wrapMode: Text.Wrap
        }
        ThemedText {
            objectName: "logoutWaiting"
            width: parent.width
            visible: MyApp.logoutWaiting > 0
            text: qsTrId("logoffWaitingChanges").arg(MyApp.logoutWaiting)
            role: Theme.bodyLarge
            color: Theme.errorText
            wrapMode: Text.Wrap
        }
    }

    footer: DialogButtonBox {
        background: Item {}
        LayoutMirroring.enabled: MyApp.rightToLeft
        LayoutMirroring.childrenInherit: true
        Button {
            objectName: "logoutCancel"
            flat: true
            font.capitalization: Font.MixedCase
            text: qsTrId("cancel")
            onClicked: MyApp.cancelLogout()
        }
        Button {
            // Offered once a sign-out was refused because changes still wait for upload.
            objectName: "logoutDiscard"
            visible: MyApp.logoutPending > 0
            flat: true
            font.capitalization: Font.MixedCase
            text: qsTrId("logoutDiscard").arg(MyApp.logoutPending)
            onClicked: MyApp.continueLogout(true)
        }
        Button {
            objectName: "logoutContinue"
            flat: true
            font.capitalization: Font.MixedCase
            text: qsTrId("continue1")
            onClicked: MyApp.continueLogout()
        }
    }
}
