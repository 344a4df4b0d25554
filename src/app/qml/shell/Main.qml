import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Zeltra

// The application window: the page stack driven by the navigator, and above
// every page the toasts, the sign-out confirmation and the wait dialog.
ApplicationWindow {
    id: window

    width: 1280
    height: 800
    minimumWidth: 640
    minimumHeight: 480
    visible: true
    title: qsTrId("appTitle")

    locale: Qt.locale(MyApp.localeName)
    font.family: MyApp.fontFamily
    color: Theme.surface
    Behavior on color { ColorAnimation { duration: 200 } }

    Material.theme: MyApp.darkMode ? Material.Dark : Material.Light
    Material.primary: Theme.brand
    // Texts in the accent (flat dialog buttons, links) must read on the
    // surface: the brand darkened in light, lightened in dark.
    Material.accent: Theme.brandText
    Material.background: Theme.surface
    Material.foreground: Theme.foreground

    readonly property alias stack: stack

    Item {
        id: root
        objectName: "root"
        anchors.fill: parent
        LayoutMirroring.enabled: MyApp.rightToLeft
        LayoutMirroring.childrenInherit: true

        StackView {
            id: stack
            objectName: "stack"
            anchors.fill: parent
        }

        ToastOverlay {
            anchors.fill: parent
            z: 100
        }
    }

    // The dialogs are made the first time they are asked for, and kept:
    // made with the window, they held its first frame back by some 25 ms.
    Loader {
        id: logoutDialog
        active: false
        sourceComponent: LogoutDialog {}
    }
    Loader {
        id: loaderDialog
        active: false
        sourceComponent: LoaderDialog {}
    }
    Connections {
        target: MyApp
        function onLogoutDialogOpenChanged() { logoutDialog.active = true }
        function onLoaderOpenChanged() { loaderDialog.active = true }
    }

    function showPush(page, properties) {
        stack.push(page, properties)
    }
    function showReplace(page, properties) {
        stack.replace(page, properties)
    }
    function showPop(result) {
        if (stack.depth <= 1)
            return
        stack.pop()
        // An editor's save closes with the saved row's objectGuid.
        const below = stack.currentItem
        if (typeof result === "string" && result !== "" && below && below.savedRow !== undefined) {
            below.savedRow = ""
            below.savedRow = result
        }
    }
    function showReset(page, properties) {
        if (stack.depth > 1)
            stack.pop(null, StackView.Immediate)
        stack.push(page, properties)
    }

    function showStartOver(page, properties) {
        stack.replace(null, page, properties)
    }

    // The stack follows the navigator from before the first route on.
    Component.onCompleted: {
        Navigator.pushRequested.connect(showPush)
        Navigator.replaceRequested.connect(showReplace)
        Navigator.popRequested.connect(showPop)
        Navigator.resetRequested.connect(showReset)
        Navigator.startOverRequested.connect(showStartOver)
        MyApp.start()
    }
}
