#include "business/employees/EmployeeBlocs.h"

#include "db/AppRepository.h"
#include "foundation/Contexts.h"
#include "foundation/Engine.h"

#include <QHash>

namespace zeltra {

EmployeeListBloc::EmployeeListBloc(QObject* parent) : ListBloc(false, Delivery::Queued, parent) {
    shown.setSourceModel(&model);
    expose(nameSearch, &EmployeeListBloc::nameSearchChanged);
    expose(positionSearch, &EmployeeListBloc::positionSearchChanged);
}

void EmployeeListBloc::beforeLoad() {
    nameSearch.add(QString());
    positionSearch.add(QString());
    shown.setFilter({}, QString());
}

ListBloc::WorkerRead EmployeeListBloc::workerRead() {
    return [store = currentStoreId()](MyAppDatabase& db) -> std::function<void(ListBloc&)> {
        const auto employees = db.storeEmployeeDao().findAllStoreEmployeesByStoreId(store);
        std::vector<QString> guids;
        guids.reserve(employees.size());
        QHash<QString, QString> positions;
        for (const auto& e : employees) {
            guids.push_back(e.ObjectGuid);
            if (!positions.contains(e.ObjectGuid)) positions.insert(e.ObjectGuid, e.Position);
        }
        std::vector<EmployeeListModel> rows;
        for (const auto& b : db.baseObjectDao().findBaseObjectsByObjectGuids(guids))
            rows.push_back({b.ObjectGuid, b.Name, positions.value(b.ObjectGuid)});
        return [rows = makeSnapshot(std::move(rows))](ListBloc& bloc) {
            static_cast<EmployeeListBloc&>(bloc).model.setRows(rows);
        };
    };
}

void EmployeeListBloc::searchbyName(const QString& text) {
    nameSearch.add(text);
    shown.setFilter({"name"}, text);
}

void EmployeeListBloc::searchposition(const QString& text) {
    positionSearch.add(text);
    shown.setFilter({"position"}, text);
}

EmployeeDataBloc::EmployeeDataBloc(const QString& guid, QObject* parent)
    : StoreRecordEditor(guid, kCustomerOrEmployeeKind, parent) {
    // The empty employee row has store 0; a new employee belongs to the
    // current store, or the store's list would never show it.
    if (Engine::has<IStoreContext>()) record.StoreId = Engine::get<IStoreContext>()->storeId();
    exposeFields();
    exposeOptions();
}

}  // namespace zeltra
