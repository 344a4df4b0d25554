import QtQuick
import Zeltra

// The soft shadow under a card: a blurred rounded rectangle (a nine-patch
// picture, tools/assets/make_shadow.py) reaching `Theme.shadowRoom` beyond the
// card's sides, a little further below than above. Place it before the card,
// in the same parent; whatever holds the card must leave that room unclipped.
BorderImage {
    property Item target
    readonly property int spread: 10
    readonly property int offsetY: 2

    visible: target !== null && target.visible
    x: target ? target.x - spread : 0
    y: target ? target.y - spread + offsetY : 0
    width: target ? target.width + 2 * spread : 0
    height: target ? target.height + 2 * spread : 0
    source: "qrc:/qt/qml/Zeltra/assets/shadow/card.png"
    border.left: 14
    border.right: 14
    border.top: 14
    border.bottom: 14
    smooth: true
    opacity: 0.6
}
