/*
 * Builds the rows of the store list by joining the stores with their base objects over the guid,
 * and makes a chosen store the current one.
 */
#include "business/stores/StoreListBloc.h"

#include "foundation/Contexts.h"
#include "foundation/Engine.h"
#include "foundation/Toast.h"
#include "i18n/Messages.h"

#include <QHash>
#include <QPointer>

#include <algorithm>

namespace zeltra {

std::vector<StoreModel> loadStoreRows(MyAppDatabase& db) {
    auto stores = db.storeDao().findAllStores();
    // Stores with equal ids keep the order the query gave them.
    std::stable_sort(stores.begin(), stores.end(),
                     [](const Store& a, const Store& b) { return a.Id < b.Id; });
    std::vector<QString> guids;
    guids.reserve(stores.size());
    for (const auto& s : stores) guids.push_back(s.ObjectGuid);
    QHash<QString, BaseObject> bases;
    // One query for all guids, not one for each store.
    for (auto& b : db.baseObjectDao().findBaseObjectsByObjectGuids(guids))
        bases.insert(b.ObjectGuid, std::move(b));
    std::vector<StoreModel> rows;
    rows.reserve(stores.size());
    for (const auto& s : stores) {
        const auto it = bases.constFind(s.ObjectGuid);
        // A store without its base object counts as active; testing for that first also keeps the
        // end iterator from being read.
        rows.push_back({s.Id, it == bases.cend() ? QString() : it->Name, s.ObjectGuid,
                        it == bases.cend() || it->Active});
    }
    return rows;
}

StoreListBloc::StoreListBloc(QObject* parent)
    : RowsListBloc<StoreModel>([](MyAppDatabase& db, std::int64_t) { return loadStoreRows(db); },
                               true, Delivery::Sync, parent) {}

qint64 StoreListBloc::currentStoreId() const {
    // Gives 0 while no store context is registered.
    return Engine::has<IStoreContext>() ? Engine::get<IStoreContext>()->storeId() : 0;
}

QCoro::Task<void> StoreListBloc::select(qint64 storeId) {
    QPointer<StoreListBloc> self(this);
    co_await Engine::get<IStoreContext>()->setStoreId(storeId);
    // Comes before the check of `self`: the store has been switched even if the list is gone by
    // now.
    ToastHelper::success(Messages::text("store_selected"));
    if (!self) co_return;
    Q_EMIT self->currentStoreIdChanged();
    Q_EMIT self->storeSelected(storeId);
}

}  // namespace zeltra
