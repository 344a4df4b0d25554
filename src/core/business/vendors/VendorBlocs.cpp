#include "business/vendors/VendorBlocs.h"

#include "db/AppRepository.h"
#include "foundation/Contexts.h"
#include "foundation/Engine.h"

namespace zeltra {

std::vector<StoreCustomerListModel> VendorListBloc::read(MyAppDatabase& db) {
    const auto store = Engine::get<IStoreContext>()->storeId();
    return baseObjectRows(db, db.storeVendorDao().findAllStoreVendorsByStoreId(store));
}

VendorDataBloc::VendorDataBloc(const QString& guid, QObject* parent)
    : StoreRecordEditor(guid, kStoreOrVendorKind, parent) {
    exposeFields();
    exposeOptions();
}

}  // namespace zeltra
