import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material

ApplicationWindow {
    width: 1100
    height: 720
    visible: true
    title: "Zeltra"
    Material.primary: "#718E14"
    Material.accent: "#718E14"
    Label {
        anchors.centerIn: parent
        text: "The Data"
    }
}
