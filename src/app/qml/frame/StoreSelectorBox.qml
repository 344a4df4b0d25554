import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Zeltra

// The store selector of the drawer: a progress indicator until the stores
// are loaded, then a drop-down of the stores by name in a light grey box.
Item {
    id: root

    required property StoreSelector selector
    readonly property alias comboBox: combo

    implicitHeight: 50

    SmallProgress {
        anchors.centerIn: parent
        visible: !root.selector.ready
    }

    Rectangle {
        anchors.fill: parent
        visible: root.selector.ready
        radius: 10
        color: Theme.box

        FlatComboBox {
            id: combo
            objectName: "storeCombo"
            anchors.fill: parent
            anchors.leftMargin: 10
            anchors.rightMargin: 10
            model: root.selector.model
            textRole: "name"
            currentIndex: root.selector.currentIndex
            displayText: currentIndex < 0 ? "" : currentText
            onActivated: function (index) {
                currentIndex = Qt.binding(() => root.selector.currentIndex)
                root.selector.select(index)
            }
        }
    }
}
