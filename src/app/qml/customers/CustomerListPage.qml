import QtQuick
import Zeltra
import Zeltra.Core

// The current store's customers. The add icon finds a person on the server
// (or opens a new customer); a card's edit icon opens the customer.
BaseObjectListPage {
    title: qsTrId("customers")
    list: CustomerListBloc {}
    nameLabel: qsTrId("name").arg(qsTrId("customer"))
    editRoute: "customerAdd"
    linkArgs: ({ "baseObjectType": "Customer", "objectType": "customer", "route": "customerAdd" })
}
