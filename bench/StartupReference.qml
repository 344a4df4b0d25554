import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material

// The smallest window of the program's kind: a Material application window of
// the same size with a tool bar, a page stack and one page of buttons.
ApplicationWindow {
    width: 1280
    height: 800
    visible: true
    title: "Start-up reference"

    header: ToolBar {
        Label {
            anchors.centerIn: parent
            text: "Reference"
        }
    }

    StackView {
        anchors.fill: parent
        initialItem: Page {
            Grid {
                anchors.centerIn: parent
                columns: 4
                spacing: 20
                Repeater {
                    model: 8
                    Button {
                        required property int index
                        text: "Tile " + (index + 1)
                    }
                }
            }
        }
    }
}
