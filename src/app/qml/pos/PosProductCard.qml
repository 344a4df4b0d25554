import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zeltra

// One cart line on the selling screen: the product's picture, its name, the
// first 20 characters of its short description, the price (green), the
// quantity on hand in parentheses and the quantity in the cart; a remove
// button while the line is in the cart and an add button. A line in the
// cart has a green border.
Item {
    id: root

    // The line's roles: productId, name, shortDescription, picture, price,
    // currencyId, availableQuantity, quantity, active, priceText, pending.
    required property var model
    property var bloc

    implicitHeight: 120

    // A number written with at least one fractional digit (5.0, 2.5).
    function decimal(v) {
        return Number.isInteger(v) ? v.toFixed(1) : String(v)
    }

    CardShadow {
        target: card
    }

    Rectangle {
        id: card
        objectName: "productCard"
        anchors.fill: parent
        anchors.margins: Theme.shadowRoom
        anchors.topMargin: 5
        anchors.bottomMargin: 5
        radius: 6
        color: Theme.card
        border.width: root.model.active ? 2 : 0
        border.color: Theme.green

        RowLayout {
            anchors.fill: parent
            anchors.margins: 10
            spacing: 12
            LayoutMirroring.enabled: MyApp.rightToLeft
            LayoutMirroring.childrenInherit: true

            Item {
                Layout.preferredWidth: 100
                Layout.preferredHeight: 70
                clip: true
                Image {
                    id: picture
                    objectName: "productPicture"
                    anchors.fill: parent
                    // Network pictures load in the background and are kept by
                    // the engine's picture cache.
                    asynchronous: true
                    cache: true
                    fillMode: root.model.picture ? Image.PreserveAspectCrop : Image.PreserveAspectFit
                    sourceSize.width: 200
                    sourceSize.height: 140
                    source: root.model.picture ? root.model.picture
                                               : "qrc:/qt/qml/Zeltra/assets/icons/main.svg"
                }
                Rectangle {
                    anchors.fill: parent
                    visible: picture.status !== Image.Ready
                    color: Theme.box
                    radius: 4
                }
            }

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 4
                ThemedText {
                    objectName: "productName"
                    Layout.fillWidth: true
                    text: root.model.name
                    bold: true
                    font.pixelSize: 15
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                ThemedText {
                    Layout.fillWidth: true
                    visible: text.length > 0
                    text: root.model.shortDescription
                    color: Theme.grey
                    font.pixelSize: 12
                    elide: Text.ElideRight
                }
                Row {
                    spacing: 8
                    ThemedText {
                        objectName: "productPrice"
                        text: root.model.priceText
                        color: Theme.success
                        bold: true
                        font.pixelSize: 14
                    }
                    ThemedText {
                        objectName: "productAvailable"
                        // While the quantity on hand is still on its way: "(…)".
                        text: "(" + (root.model.pending ? "\u2026" : root.decimal(root.model.availableQuantity)) + ")"
                        color: Theme.grey
                        font.pixelSize: 13
                    }
                    ThemedText {
                        objectName: "productQuantity"
                        text: root.decimal(root.model.quantity)
                        color: Theme.grey
                        font.pixelSize: 13
                    }
                }
            }

            ToolButton {
                objectName: "removeButton"
                visible: root.model.active
                implicitWidth: 40
                implicitHeight: 40
                contentItem: MaterialIcon {
                    name: Icons.close
                    size: 22
                    color: Theme.foreground
                }
                onClicked: root.bloc.changeProduct(root.model.productId)
            }
            ToolButton {
                objectName: "addButton"
                enabled: !root.model.pending
                implicitWidth: 40
                implicitHeight: 40
                contentItem: MaterialIcon {
                    name: Icons.add
                    size: 24
                    color: Theme.success
                }
                onClicked: root.bloc.addProduct(root.model.productId)
            }
        }
    }
}
