/*
 * Lists a store's warehouses through their base objects and edits a single one, proposing the
 * current employee when the loaded row names nobody responsible.
 */
#include "business/warehouses/WarehouseBlocs.h"

#include "db/AppRepository.h"
#include "db/CurrentSession.h"
#include "foundation/Contexts.h"
#include "foundation/Engine.h"

namespace zeltra {

std::vector<StoreCustomerListModel> WarehouseListBloc::read(MyAppDatabase& db, std::int64_t store) {
    return baseObjectRows(db, db.warehouseDao().findAllWarehousesByStoreId(store));
}

WarehouseDataBloc::WarehouseDataBloc(const QString& guid, QObject* parent)
    : StoreRecordEditor(guid, kWarehouseKind, parent) {
    exposeFields();
    exposeOptions();
}

bool WarehouseDataBloc::loadOwn(MyAppDatabase& db, const QString& guid) {
    if (!StoreRecordEditor::loadOwn(db, guid)) return false;
    // Runs after the base load because it looks at record; a failed load has returned before this
    // default could be added.
    if (!record.ResponsibleBaseObjectId) responsible.add(currentEmployee().BaseObjectId);
    return true;
}

}  // namespace zeltra
