import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Zeltra

// A labelled drop-down bound to one field of a screen's state object and to
// its list of options ({value, text} entries):
//
//   Select { label: qsTrId("country"); value: bloc.countryId; items: bloc.countries
//            setter: bloc.changeCountryId }
//
// Until `items` has arrived a progress indicator stands in. When the value is
// 0 or absent the first option is shown, and for a non-optional field that
// option is sent to `setter` once, so that the field holds what is shown.
// `defaultItem` (a placeholder entry) is offered first when no option has its
// value or the value 0, and either there are no options or the field is
// optional. Without a setter the drop-down is disabled.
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
    property real boxHeight: 60
    property color color: Theme.box

    readonly property bool itemsReady: items !== undefined && items !== null
    readonly property var options: buildOptions(items, defaultItem, optional)
    readonly property var shownValue: shown(value, options)
    readonly property int shownIndex: indexOf(options, shownValue)
    readonly property alias comboBox: combo

    property string lastAutoSent: ""

    function absent(v) {
        return v === undefined || v === null
    }

    function same(a, b) {
        return absent(a) ? absent(b) : (!absent(b) && a === b)
    }

    function buildOptions(list, placeholder, isOptional) {
        const opts = []
        if (list)
            for (let i = 0; i < list.length; ++i)
                opts.push({ value: list[i].value, text: list[i].text })
        if (placeholder) {
            const hasPlaceholder = opts.some(o => same(o.value, placeholder.value))
            const hasZero = opts.some(o => o.value === 0)
            if (!hasPlaceholder && (opts.length === 0 || isOptional) && !hasZero)
                opts.unshift({ value: placeholder.value, text: placeholder.text })
        }
        return opts
    }

    function shown(v, opts) {
        if ((absent(v) || v === 0) && opts.length > 0)
            return opts[0].value
        return v
    }

    function indexOf(opts, v) {
        for (let i = 0; i < opts.length; ++i)
            if (same(opts[i].value, v))
                return i
        return -1
    }

    // A non-optional field takes the value that is shown.
    function adoptShown() {
        if (optional || !itemsReady || typeof setter !== "function")
            return
        if (same(shownValue, value) || absent(shownValue)) {
            lastAutoSent = ""
            return
        }
        const key = JSON.stringify([value === undefined ? null : value, shownValue])
        if (key === lastAutoSent)
            return
        lastAutoSent = key
        setter(shownValue)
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
            model: root.options
            textRole: "text"
            currentIndex: root.shownIndex
            enabled: typeof root.setter === "function" && root.options.length > 0
            onActivated: function (index) {
                const chosen = root.options[index].value
                // The drop-down follows the field, not the click.
                currentIndex = Qt.binding(() => root.shownIndex)
                root.setter(chosen === undefined ? null : chosen)
            }
        }
    }
}
