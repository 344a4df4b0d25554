import QtQuick

// One text role of the theme.
QtObject {
    property int size: 14
    property int weight: Font.Normal
    property color color: "black"
}
