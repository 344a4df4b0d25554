import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zeltra
import Zeltra.Core

// The shift of a point of sale: the X report of the open shift per currency,
// the close (the drawer counted per currency, as a total or note by note;
// expected, counted and the difference; a note where it is not zero), the Z
// report it makes, and the Z reports made before, each printed or saved as
// PDF through the receipt's path.
CustomScaffold {
    id: page
    objectName: "posShiftPage"
    title: qsTrId("shift_title")

    // The point of sale's ObjectGuid.
    property string objectGuid
    // Counting the drawer (after "Close the shift").
    property bool closing: false

    ShiftBloc {
        id: shift
        guid: page.objectGuid
        onClosed: (number) => {
            page.closing = false
            printer.zNumber = number
            ToastQueue.success(qsTrId("shift_closed_toast").arg(number))
        }
    }
    readonly property alias shift: shift

    ReceiptPrinter {
        id: printer
        shift: shift
    }
    readonly property alias printer: printer

    Shortcut {
        sequence: "Esc"
        enabled: !page.StackView.view || page.StackView.status === StackView.Active
        onActivated: {
            if (page.closing)
                page.closing = false
            else
                Navigator.popRoute(true)
        }
    }

    // Print and Save as PDF of the Z report `number`.
    component ZActions: RowLayout {
        property int number
        spacing: 4
        ToolButton {
            objectName: "zPrint"
            enabled: !printer.dialogOpen
            contentItem: MaterialIcon {
                name: Icons.print
                size: Theme.appBarIconSize
            }
            ToolTip.text: qsTrId("invoice_print")
            ToolTip.visible: hovered
            ToolTip.delay: 800
            onClicked: {
                printer.zNumber = parent.number
                printer.print(page.Window.window)
            }
        }
        ToolButton {
            objectName: "zSavePdf"
            enabled: !printer.dialogOpen
            contentItem: MaterialIcon {
                name: Icons.pictureAsPdf
                size: Theme.appBarIconSize
            }
            ToolTip.text: qsTrId("invoice_save_pdf")
            ToolTip.visible: hovered
            ToolTip.delay: 800
            onClicked: {
                printer.zNumber = parent.number
                printer.choosePdfFile(page.Window.window)
            }
        }
    }

    Flickable {
        id: flick
        anchors.fill: parent
        contentHeight: sheet.height + 48
        clip: true
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: sheet
            width: Math.min(parent.width - 48, 720)
            x: (parent.width - width) / 2
            y: 24
            spacing: 10
            LayoutMirroring.enabled: MyApp.rightToLeft
            LayoutMirroring.childrenInherit: true

            ThemedText {
                objectName: "shiftState"
                Layout.fillWidth: true
                wrapMode: Text.Wrap
                role: Theme.titleMedium
                text: !shift.loaded ? ""
                      : shift.hasShift ? qsTrId("z_opened").arg(shift.openedAt).arg(shift.ownerName)
                                       : qsTrId("shift_none_open")
            }

            // The Z report the close just made.
            Rectangle {
                objectName: "zMade"
                visible: shift.lastZ > 0
                Layout.fillWidth: true
                implicitHeight: zMadeRow.implicitHeight + 16
                radius: 8
                color: Theme.box
                RowLayout {
                    id: zMadeRow
                    anchors.fill: parent
                    anchors.margins: 8
                    Text {
                        objectName: "zMadeText"
                        Layout.fillWidth: true
                        color: Theme.textOnBox
                        font.pixelSize: 15
                        font.weight: Font.DemiBold
                        wrapMode: Text.Wrap
                        textFormat: Text.PlainText
                        text: qsTrId("shift_z_made").arg(shift.lastZ)
                    }
                    ZActions { number: shift.lastZ }
                }
            }

            // The X report: per currency, its figures.
            ThemedText {
                visible: shift.hasShift && !page.closing
                role: Theme.headlineSmall
                text: qsTrId("shift_x_title")
            }
            Repeater {
                objectName: "xFigures"
                model: shift.hasShift && !page.closing ? shift.figures : null
                delegate: RowLayout {
                    required property string label
                    required property string value
                    required property bool heading
                    required property bool strong
                    Layout.fillWidth: true
                    Layout.topMargin: heading ? 12 : 0
                    ThemedText {
                        Layout.fillWidth: true
                        role: heading || strong ? Theme.titleLarge : Theme.bodyMedium
                        text: label
                        elide: Text.ElideRight
                    }
                    ThemedText {
                        role: strong ? Theme.titleLarge : Theme.bodyMedium
                        text: value
                    }
                }
            }

            PrimaryButton {
                objectName: "shiftCloseStart"
                visible: shift.hasShift && !page.closing
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: 12
                text: qsTrId("shift_close_button")
                onClicked: {
                    shift.clearAmounts()
                    page.closing = true
                }
            }

            // The close: the drawer counted per currency.
            ThemedText {
                visible: page.closing
                role: Theme.headlineSmall
                text: qsTrId("shift_count_title")
            }
            Repeater {
                objectName: "countRows"
                model: page.closing ? shift.currencies : null
                delegate: ColumnLayout {
                    id: countRow
                    required property int index
                    required property string code
                    required property string expectedText
                    required property string amountText
                    required property string differenceText
                    required property real differenceMinor
                    required property bool typed
                    required property string note
                    property bool byNotes: false
                    property var counts: []
                    Layout.fillWidth: true
                    Layout.topMargin: 8
                    spacing: 6

                    RowLayout {
                        Layout.fillWidth: true
                        ThemedText {
                            Layout.fillWidth: true
                            role: Theme.titleLarge
                            text: countRow.code
                        }
                        ThemedText {
                            objectName: "expected_" + countRow.code
                            text: qsTrId("shift_expected").arg(countRow.expectedText)
                        }
                    }
                    Input {
                        objectName: "count_" + countRow.code
                        visible: !countRow.byNotes
                        Layout.fillWidth: true
                        label: qsTrId("shift_counted_of").arg(countRow.code)
                        valueType: "real"
                        singleLine: true
                        value: null
                        setter: (amount) => shift.changeAmount(countRow.index, amount)
                    }
                    CheckBox {
                        objectName: "byNotes_" + countRow.code
                        visible: shift.denominations(countRow.index).length > 0
                        text: qsTrId("shift_count_by_notes")
                        checked: countRow.byNotes
                        onToggled: {
                            countRow.byNotes = checked
                            countRow.counts = []
                            shift.changeAmount(countRow.index, undefined)
                        }
                    }
                    GridLayout {
                        visible: countRow.byNotes
                        Layout.fillWidth: true
                        columns: Math.max(1, Math.floor(width / 150))
                        columnSpacing: 8
                        Repeater {
                            model: countRow.byNotes ? shift.denominations(countRow.index) : []
                            delegate: Input {
                                required property int index
                                required property var modelData
                                objectName: "notes_" + countRow.code + "_" + modelData.minor
                                Layout.fillWidth: true
                                label: modelData.text
                                valueType: "int"
                                singleLine: true
                                value: null
                                setter: (n) => {
                                    const counts = countRow.counts.slice()
                                    counts[index] = n
                                    countRow.counts = counts
                                    shift.changeCounts(countRow.index, counts)
                                }
                            }
                        }
                    }
                    ThemedText {
                        objectName: "counted_" + countRow.code
                        visible: countRow.typed
                        text: qsTrId("shift_counted").arg(countRow.amountText)
                    }
                    ThemedText {
                        objectName: "difference_" + countRow.code
                        visible: countRow.typed
                        color: countRow.differenceMinor === 0 ? Theme.foreground : Theme.danger
                        text: qsTrId("shift_difference").arg(countRow.differenceText)
                    }
                    Input {
                        objectName: "note_" + countRow.code
                        visible: countRow.typed && countRow.differenceMinor !== 0
                        Layout.fillWidth: true
                        label: qsTrId("shift_note")
                        value: ""
                        setter: (text) => shift.changeNote(countRow.index, text)
                    }
                }
            }
            ThemedText {
                objectName: "closeProblem"
                visible: page.closing && shift.closeProblem !== ""
                Layout.fillWidth: true
                wrapMode: Text.Wrap
                color: Theme.danger
                text: shift.closeProblem
            }
            RowLayout {
                visible: page.closing
                Layout.fillWidth: true
                spacing: 12
                ButtonOutline {
                    objectName: "shiftCloseCancel"
                    minWidth: 0
                    Layout.fillWidth: true
                    text: qsTrId("shift_back")
                    onClicked: page.closing = false
                }
                PrimaryButton {
                    objectName: "shiftCloseButton"
                    minWidth: 0
                    Layout.fillWidth: true
                    enabled: shift.closeProblem === "" && !shift.busy
                    text: qsTrId("shift_close_store")
                    onClicked: shift.close()
                }
            }

            // The Z reports made on this point of sale, newest first.
            ThemedText {
                visible: !page.closing
                Layout.topMargin: 16
                role: Theme.headlineSmall
                text: qsTrId("shift_z_list")
            }
            ThemedText {
                visible: !page.closing && shift.loaded && shift.zReports.count === 0
                text: qsTrId("shift_z_none")
            }
            Repeater {
                objectName: "zList"
                model: page.closing ? null : shift.zReports
                delegate: RowLayout {
                    required property int number
                    required property string closedAt
                    required property string closedBy
                    required property string differences
                    Layout.fillWidth: true
                    ThemedText {
                        objectName: "zRow"
                        Layout.fillWidth: true
                        wrapMode: Text.Wrap
                        text: qsTrId("z_title").arg(number) + " · " + closedAt + " · " + closedBy
                              + (differences !== "" ? " · " + qsTrId("shift_z_differences").arg(differences) : "")
                    }
                    ZActions { number: parent.number }
                }
            }
        }
    }
}
