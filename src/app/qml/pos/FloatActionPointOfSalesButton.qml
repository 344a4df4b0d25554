import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zeltra

// The point-of-sale footer: a raised button at the bottom centre, two thirds
// of the window wide and 60 high, holding whatever the screen puts in it.
PrimaryButton {
    id: control

    default property alias content: row.data

    minWidth: Window.window ? Window.window.width * 2 / 3 : 400
    buttonHeight: 60

    contentItem: RowLayout {
        id: row
        spacing: 10
        LayoutMirroring.enabled: MyApp.rightToLeft
        LayoutMirroring.childrenInherit: true
    }
}
