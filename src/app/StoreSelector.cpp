#include "StoreSelector.h"

#include "foundation/Contexts.h"
#include "foundation/Engine.h"

#include <QDebug>
#include <QPointer>

namespace zeltra::app {

int StoreListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(stores_.size());
}

QVariant StoreListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const auto& s = stores_[static_cast<std::size_t>(index.row())];
    switch (role) {
        case IdRole:
            return QVariant::fromValue<qint64>(s.id);
        case NameRole:
        case Qt::DisplayRole:
            return s.name;
        default:
            return {};
    }
}

QHash<int, QByteArray> StoreListModel::roleNames() const {
    return {{IdRole, "storeId"}, {NameRole, "name"}};
}

void StoreListModel::setStores(std::vector<StoreItem> stores) {
    beginResetModel();
    stores_ = std::move(stores);
    endResetModel();
}

int StoreListModel::indexOfId(std::int64_t id) const {
    if (id == 0) return -1;
    for (std::size_t i = 0; i < stores_.size(); ++i)
        if (stores_[i].id == id) return static_cast<int>(i);
    return -1;
}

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
    model_.setStores(std::move(stores));
    setCurrentIndex(model_.indexOfId(currentStoreId()));
    setReady(true);
}

QCoro::Task<void> StoreSelector::selectAsync(int row) {
    if (row < 0 || row >= model_.rowCount()) co_return;
    const auto id = model_.stores()[static_cast<std::size_t>(row)].id;
    QPointer<StoreSelector> self(this);
    try {
        co_await Engine::get<IStoreContext>()->setStoreId(id, true);
    } catch (const std::exception& e) {
        qDebug() << "zeltra: store not selected:" << e.what();
        co_return;
    }
    if (!self) co_return;
    setCurrentIndex(model_.indexOfId(id));
}

QCoro::QmlTask StoreSelector::reload() {
    return reloadAsync();
}
QCoro::QmlTask StoreSelector::select(int row) {
    return selectAsync(row);
}

}  // namespace zeltra::app
