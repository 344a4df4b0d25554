#include "business/warehouses/WarehouseBlocs.h"

#include "db/AppRepository.h"
#include "db/CurrentSession.h"
#include "foundation/Contexts.h"
#include "foundation/Engine.h"

namespace zeltra {

std::vector<StoreCustomerListModel> WarehouseListBloc::read(MyAppDatabase& db) {
    const auto store = Engine::get<IStoreContext>()->storeId();
    return baseObjectRows(db, db.warehouseDao().findAllWarehousesByStoreId(store));
}

WarehouseDataBloc::WarehouseDataBloc(const QString& guid, QObject* parent)
    : StoreRecordEditor(guid, kWarehouseKind, parent) {
    record = Warehouse::createEmpty();
    exposeFields();
    expose(employeesList, &WarehouseDataBloc::employeesListChanged);
}

void WarehouseDataBloc::loadExtras(MyAppDatabase& db) {
    employeesList.add(OptionList(AppRepository(db).getEmployeesList()));
}

bool WarehouseDataBloc::loadOwn(MyAppDatabase& db, const QString& guid) {
    if (!loadRecord(*this, db, guid)) return false;
    if (!record.ResponsibleBaseObjectId) responsible.add(currentEmployee().BaseObjectId);
    return true;
}

}  // namespace zeltra
