import QtQuick
import QtQuick.Controls
import Zeltra

// A labelled text input bound to one field of a screen's state object:
//
//   Input { label: qsTrId("name"); value: bloc.name; setter: bloc.changeName }
//
// `value` is the field's current value; while it is undefined (nothing
// delivered yet) a progress indicator stands in for the input. The text starts
// from the value when the input first appears; later values do not replace
// what is shown. Every change of the text calls `setter` with the text, or for
// "int" and "real" inputs with the number it reads as (see FieldText); a text
// that is no number sends nothing and `problem` says why, under the field. An
// editor refuses to save while one of its inputs has a problem.
// The label stays above the field, also once text is typed. `singleLine`
// keeps a text on one line (Enter emits accepted()); `obscureText` implies it.
// Focusing the input focuses its field. With `followsValue` a value that the
// state object changes itself (a clamped amount) replaces the text whenever
// the text does not read as that value (reals compared to the cent).
FocusScope {
    id: root

    property var value
    property bool ready: value !== undefined
    property var setter: null
    property string label
    property string valueType: "text"
    property bool obscureText: false
    property bool singleLine: false
    // Keyboard kind (input method hints); by default numeric for numbers.
    property int textInputType: valueType === "text" ? Qt.ImhNone : Qt.ImhFormattedNumbersOnly
    // A regular expression every kept character must match, e.g. /[0-9]/.
    property var inputFilter: null
    property bool followsValue: false

    readonly property Item editor: field.item
    readonly property string text: field.item ? field.item.text : ""
    // Why the text is not a value of the input's kind; "" while it is one.
    // An empty field is no problem where it has a meaning (a float left
    // empty is none).
    property bool emptyAllowed: false
    readonly property string problem: field.item && field.item.filled
                                      && !(emptyAllowed && field.item.text.trim() === "")
                                      ? FieldText.problem(field.item.text, valueType) : ""

    signal accepted

    implicitWidth: 240
    implicitHeight: ready ? column.implicitHeight : waiting.implicitHeight

    function parsed(text) {
        return FieldText.parse(text, valueType)
    }

    function filtered(text) {
        if (!inputFilter)
            return text
        let kept = ""
        for (const ch of text) {
            inputFilter.lastIndex = 0
            if (inputFilter.test(ch))
                kept += ch
        }
        return kept
    }

    function follow() {
        const editor = field.item
        if (!followsValue || !ready || !editor || !editor.filled)
            return
        const shown = parsed(editor.text)
        if (shown === undefined)
            return // what the user typed stays, with its problem shown
        const same = valueType === "real" || valueType === "int"
                   ? Math.round(Number(shown) * 100) === Math.round(Number(value) * 100)
                   : shown === value
        if (!same)
            editor.text = FieldText.textOf(value, valueType)
    }
    onValueChanged: follow()

    // Called by the editor on every change of its text after the first fill.
    function textEdited(editor) {
        const text = editor.text
        const kept = filtered(text)
        if (kept !== text) {
            const cursor = Math.max(0, editor.cursorPosition - (text.length - kept.length))
            editor.text = kept // comes back here with the filtered text
            editor.cursorPosition = Math.min(cursor, kept.length)
            return
        }
        const value = parsed(text)
        if (value !== undefined && typeof setter === "function")
            setter(value)
    }

    SmallProgress {
        id: waiting
        visible: !root.ready
    }

    Column {
        id: column
        visible: root.ready
        width: root.width

        FieldLabel {
            width: parent.width
            visible: root.label !== ""
            text: root.label
        }

        Loader {
            id: field
            width: parent.width
            active: root.ready
            focus: true
            sourceComponent: root.obscureText || root.singleLine ? lineEditor : areaEditor
        }

        ThemedText {
            objectName: "fieldProblem"
            width: parent.width
            visible: text !== ""
            topPadding: 4
            leftPadding: 20
            rightPadding: 20
            text: root.problem
            color: Theme.errorText
            font.pixelSize: 12
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
        }

        Item {
            width: 1
            height: 13
        }
    }

    Component {
        id: areaEditor
        TextArea {
            id: area
            property bool filled: false
            focus: true
            wrapMode: TextEdit.Wrap
            inputMethodHints: root.textInputType
            leftPadding: 20
            rightPadding: 20
            topPadding: 18.67
            bottomPadding: 18.67
            color: Theme.foreground
            selectionColor: Theme.accent
            selectedTextColor: Theme.textOnAccent
            horizontalAlignment: Text.AlignLeft
            background: InputOutline { control: area; wrong: root.problem !== "" }
            Component.onCompleted: {
                text = FieldText.textOf(root.value, root.valueType)
                filled = true
            }
            onTextChanged: if (filled) root.textEdited(area)
        }
    }

    Component {
        id: lineEditor
        TextField {
            id: line
            property bool filled: false
            focus: true
            echoMode: root.obscureText ? TextInput.Password : TextInput.Normal
            passwordCharacter: "\u2022"
            inputMethodHints: root.obscureText
                              ? root.textInputType | Qt.ImhSensitiveData | Qt.ImhNoPredictiveText
                              : root.textInputType
            leftPadding: 20
            rightPadding: 20
            topPadding: 18.67
            bottomPadding: 18.67
            topInset: 0
            bottomInset: 0
            color: Theme.foreground
            selectionColor: Theme.accent
            selectedTextColor: Theme.textOnAccent
            horizontalAlignment: Text.AlignLeft
            background: InputOutline { control: line; wrong: root.problem !== "" }
            Component.onCompleted: {
                text = FieldText.textOf(root.value, root.valueType)
                filled = true
            }
            onTextChanged: if (filled) root.textEdited(line)
            onAccepted: root.accepted()
        }
    }
}
