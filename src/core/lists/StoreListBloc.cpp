/*
 * Loads the base objects of the local stores into the filter and publishes each filtered result as
 * a success state. The rows must have been loaded before a change of name or flag publishes
 * anything; until then it only alters the filter's own values. select() stands apart: it changes
 * the store context, waits for it, and then signals.
 */
#include "lists/StoreListBloc.h"

#include "db/OpenDatabase.h"
#include "foundation/Contexts.h"
#include "foundation/Engine.h"
#include "foundation/Error.h"
#include "foundation/Toast.h"
#include "i18n/Messages.h"

#include <QPointer>
#include <QVariantMap>

namespace zeltra {

StoreListBloc::StoreListBloc(QObject* parent) : Bloc(parent) {
    expose(allStores, &StoreListBloc::stateChanged);
    expose(filter.name, &StoreListBloc::nameChanged);
    expose(filter.active, &StoreListBloc::activeChanged);
    own(filter.filteredList);
}

BlocState StoreListBloc::state() const {
    return allStores.values().empty() ? BlocState() : allStores.values().back();
}

qint64 StoreListBloc::currentStoreId() const {
    // 0 is the answer while no store context is registered.
    return Engine::has<IStoreContext>() ? Engine::get<IStoreContext>()->storeId() : 0;
}

void StoreListBloc::changeName(const QString& text) {
    filter.changeName(text);
    publishFiltered();
}

void StoreListBloc::changeActive(bool flag) {
    filter.changeActive(flag);
    publishFiltered();
}

void StoreListBloc::publishFiltered() {
    if (!loaded_) return;
    const std::vector<BaseObject> rows = filter.filteredList.value();
    QVariantList models;
    models.reserve(static_cast<qsizetype>(rows.size()));
    for (const auto& b : rows)
        models.push_back(QVariantMap{{QStringLiteral("id"), QVariant::fromValue<qlonglong>(b.Id)},
                                     {QStringLiteral("name"), b.Name},
                                     {QStringLiteral("objectGuid"), b.ObjectGuid}});
    allStores.add(BlocSuccess(models));
}

QCoro::Task<void> StoreListBloc::load() {
    // Once per bloc: a second call finds the stream holding a state.
    if (!allStores.values().empty() || allStores.isClosed()) co_return;
    allStores.add(BlocLoading());
    try {
        auto& db = OpenDatabase::get();
        std::vector<QString> guids;
        for (const auto& s : db.storeDao().findAllStores()) guids.push_back(s.ObjectGuid);
        filter.init(db.baseObjectDao().findBaseObjectsByObjectGuids(guids));
        // Has to be set before publishFiltered(), which returns at once while it is false. If the
        // reads above throw, it stays false, so later filter changes leave the failure as the last
        // state.
        loaded_ = true;
        publishFiltered();
    } catch (const std::exception& e) {
        allStores.add(BlocFailure(errorText(e)));
    }
}

QCoro::Task<void> StoreListBloc::select(qint64 storeId) {
    // The bloc may be destroyed while the store change is awaited; the toast needs no member and
    // still shows, but the signals do not go out.
    QPointer<StoreListBloc> self(this);
    co_await Engine::get<IStoreContext>()->setStoreId(storeId);
    ToastHelper::success(Messages::text("store_selected"));
    if (!self) co_return;
    Q_EMIT self->currentStoreIdChanged();
    Q_EMIT self->storeSelected(storeId);
}

}  // namespace zeltra
