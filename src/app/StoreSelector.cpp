/*
 * Fills the store rows from the store list source and keeps the selected row in step with the
 * store context. A reload lowers ready, awaits the list, replaces the rows, finds the current
 * store among them and raises ready last. A selection writes the chosen id to the context first
 * and moves the index only once that has succeeded. The two QML entry points wrap the coroutines.
 */
#include "StoreSelector.h"

#include "foundation/Contexts.h"
#include "foundation/Engine.h"

#include <QDebug>
#include <QPointer>

namespace zeltra::app {

namespace {
// The row of the store with this id, -1 when absent (or when id is 0).
int rowOfStore(const RowListModel<StoreModel>& model, std::int64_t id) {
    if (id == 0) return -1;
    for (int i = 0; i < model.rowCount(); ++i)
        if (model.at(i).id == id) return i;
    return -1;
}
}  // namespace

StoreSelector::StoreSelector(QObject* parent) : QObject(parent) {}

void StoreSelector::setReady(bool ready) {
    if (ready_ == ready) return;
    ready_ = ready;
    Q_EMIT readyChanged();
}

void StoreSelector::setCurrentIndex(int index) {
    if (currentIndex_ == index) return;
    currentIndex_ = index;
    Q_EMIT currentIndexChanged();
}

namespace {
std::int64_t currentStoreId() {
    return Engine::has<IStoreContext>() ? Engine::get<IStoreContext>()->storeId() : 0;
}
}  // namespace

QCoro::Task<void> StoreSelector::reloadAsync() {
    // With two reloads in flight, numbered 1 and 2, the answer to 1 finds generation_ at 2 and is
    // dropped.
    const int generation = ++generation_;
    QPointer<StoreSelector> self(this);
    setReady(false);
    std::vector<StoreItem> stores;
    try {
        if (!Engine::has<IStoreListSource>()) co_return;
        stores = co_await Engine::get<IStoreListSource>()->stores();
    } catch (const std::exception& e) {
        qDebug() << "zeltra: store list not loaded:" << e.what();
        co_return;
    }
    // A later reload, or the selector's end, makes this answer stale.
    if (!self || generation != generation_) co_return;
    model_.setRows(makeSnapshot(std::move(stores)));
    setCurrentIndex(rowOfStore(model_, currentStoreId()));
    setReady(true);
}

QCoro::Task<void> StoreSelector::selectAsync(int row) {
    if (row < 0 || row >= model_.rowCount()) co_return;
    // The id is taken before the wait, since a reload may replace the rows meanwhile; afterwards
    // the row is looked up again by id.
    const auto id = model_.at(row).id;
    QPointer<StoreSelector> self(this);
    try {
        co_await Engine::get<IStoreContext>()->setStoreId(id, true);
    } catch (const std::exception& e) {
        qDebug() << "zeltra: store not selected:" << e.what();
        co_return;
    }
    if (!self) co_return;
    setCurrentIndex(rowOfStore(model_, id));
}

QCoro::QmlTask StoreSelector::reload() {
    return reloadAsync();
}
QCoro::QmlTask StoreSelector::select(int row) {
    return selectAsync(row);
}

}  // namespace zeltra::app
