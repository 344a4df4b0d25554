/*
 * Turns a store's vendor rows into list models through their base objects, and sets up the vendor
 * editor, whose fields and options are exposed on construction.
 */
#include "business/vendors/VendorBlocs.h"

#include "db/AppRepository.h"
#include "foundation/Contexts.h"
#include "foundation/Engine.h"

namespace zeltra {

std::vector<StoreCustomerListModel> VendorListBloc::read(MyAppDatabase& db, std::int64_t store) {
    return baseObjectRows(db, db.storeVendorDao().findAllStoreVendorsByStoreId(store));
}

VendorDataBloc::VendorDataBloc(const QString& guid, QObject* parent)
    : StoreRecordEditor(guid, kStoreOrVendorKind, parent) {
    exposeFields();
    exposeOptions();
}

}  // namespace zeltra
