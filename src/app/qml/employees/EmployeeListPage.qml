import QtQuick
import Zeltra

// Placeholder: the frame, the title and the filter panel until this screen is
// built; the searches are kept here until the list's state object exists.
CustomScaffold {
    title: qsTrId("employees")

    QtObject {
        id: searches
        property string searchName: ""
        property string searchPosition: ""
        function searchbyName(text) { searchName = text }
        function searchposition(text) { searchPosition = text }
    }

    bottomBar: AppBar1 {
        secondaryAppBar: Component { SecondaryAppBar {} }
        filterPanel: Component { SecondaryBody { bloc: searches } }
    }
}
