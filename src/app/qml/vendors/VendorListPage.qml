import QtQuick
import Zeltra
import Zeltra.Core

// The current store's vendors. The add icon finds a supplier on the server
// (or opens a new vendor); a card's edit icon opens the vendor.
BaseObjectListPage {
    title: qsTrId("vendors")
    list: VendorListBloc {}
    nameLabel: qsTrId("name").arg(qsTrId("vender"))
    editRoute: "vendorAdd"
    linkArgs: ({ "baseObjectType": "ServiceProvider", "objectType": "vendor", "route": "vendorAdd" })
}
