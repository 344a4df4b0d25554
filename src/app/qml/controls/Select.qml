import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Zeltra
import Zeltra.Core

// A labelled drop-down bound to one field of a screen's state object and to
// its options (an option list of the state object, or {value, text} entries):
//
//   Select { label: qsTrId("country"); value: bloc.countryId; items: bloc.countries
//            setter: bloc.changeCountryId }
//
// Until `items` has arrived a progress indicator stands in. The options and
// what is shown follow the rules of OptionListModel: when the value is 0 or
// absent the first option is shown, and for a non-optional field that option
// is sent to `setter` once, so that the field holds what is shown;
// `defaultItem` (a placeholder entry) is offered first when no option has its
// value or the value 0, and either there are no options or the field is
// optional. Without a setter the drop-down is disabled. With `searchable`
// (lists of thousands) the drop-down opens a popup with a search field.
Column {
    id: root

    property var value
    property var items
    property var setter: null
    property string label
    property var defaultItem: null
    // The field admits "no value" (null); choosing the placeholder sends it.
    property bool optional: false
    property bool hasError: false
    property bool searchable: false
    property real boxHeight: 60
    property color color: Theme.box

    readonly property bool itemsReady: options.ready
    readonly property OptionListModel options: optionModel
    readonly property var shownValue: optionModel.revision >= 0 ? optionModel.shownValue(value) : undefined
    readonly property int shownIndex: optionModel.revision >= 0 ? optionModel.indexOfValue(shownValue) : -1
    readonly property alias comboBox: combo

    property string lastAutoSent: ""

    OptionListModel {
        id: optionModel
        source: root.items === undefined ? null : root.items
        hasPlaceholder: !!root.defaultItem
        placeholderValue: root.defaultItem ? root.defaultItem.value : null
        placeholderText: root.defaultItem ? root.defaultItem.text : ""
        optional: root.optional
    }

    // A non-optional field takes the value that is shown.
    function adoptShown() {
        if (typeof setter !== "function")
            return
        const adopted = optionModel.adoptValue(value)
        if (adopted === undefined) {
            lastAutoSent = ""
            return
        }
        const key = JSON.stringify([value === undefined ? null : value, adopted])
        if (key === lastAutoSent)
            return
        lastAutoSent = key
        setter(adopted)
    }

    function choose(index) {
        const chosen = optionModel.valueAt(index)
        root.setter(chosen === undefined ? null : chosen)
    }

    onShownValueChanged: Qt.callLater(adoptShown)
    onValueChanged: Qt.callLater(adoptShown)
    onItemsReadyChanged: Qt.callLater(adoptShown)
    Component.onCompleted: Qt.callLater(adoptShown)

    FieldLabel {
        width: root.width
        visible: root.label !== ""
        text: root.label
    }

    SmallProgress {
        visible: !root.itemsReady
    }

    Label {
        visible: root.itemsReady && root.hasError
        text: qsTrId("hasError")
        color: Theme.errorText
    }

    Rectangle {
        id: box
        visible: root.itemsReady && !root.hasError
        width: root.width
        height: root.boxHeight
        radius: 10
        color: root.color

        FlatComboBox {
            id: combo
            anchors.fill: parent
            anchors.leftMargin: 10
            anchors.rightMargin: 10
            model: optionModel
            textRole: "text"
            currentIndex: root.shownIndex
            enabled: typeof root.setter === "function" && optionModel.count > 0
            onActivated: function (index) {
                // The drop-down follows the field, not the click.
                currentIndex = Qt.binding(() => root.shownIndex)
                root.choose(index)
            }
        }

        // Lists of thousands: the box opens a search over the options instead.
        MouseArea {
            anchors.fill: parent
            visible: root.searchable && combo.enabled
            onClicked: searchPopup.open()
        }
    }

    SearchPopup {
        id: searchPopup
        options: optionModel
        onChosen: function (index) { root.choose(index) }
    }
}
