import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zeltra
import Zeltra.Core

// The password change: old, new and confirmation; the button follows whether
// the three make a valid change.
CustomScaffold {
    id: page
    title: qsTrId("changePassword")
    form: true

    ChangePasswordBloc { id: bloc }
    Component.onDestruction: bloc.dispose()

    Flickable {
        anchors.fill: parent
        contentHeight: column.implicitHeight
        clip: true

        ColumnLayout {
            id: column
            width: parent.width
            spacing: 10

            RowLayout {
                Layout.topMargin: 10
                Layout.bottomMargin: 10
                spacing: 12
                ThemedText { text: qsTrId("currentUser"); role: Theme.headlineMedium }
                ThemedText { text: qsTrId("email"); role: Theme.titleSmall }
            }
            Input {
                objectName: "oldPassword"
                Layout.fillWidth: true
                label: qsTrId("oldPassword")
                obscureText: true
                value: bloc.oldPassword
                setter: bloc.changeOldPassword
            }
            Input {
                objectName: "newPassword"
                Layout.fillWidth: true
                label: qsTrId("newPassword")
                obscureText: true
                value: bloc.newPassword
                setter: bloc.changeNewPassword
            }
            Input {
                objectName: "confirmPassword"
                Layout.fillWidth: true
                label: qsTrId("confirmNewPassword")
                obscureText: true
                value: bloc.confirmPassword
                setter: bloc.changeConfirmPassword
            }
            PrimaryButton {
                objectName: "changePasswordButton"
                Layout.alignment: Qt.AlignHCenter
                text: qsTrId("changePassword")
                enabled: bloc.submitValid
                onClicked: bloc.submit()
            }
        }
    }
}
