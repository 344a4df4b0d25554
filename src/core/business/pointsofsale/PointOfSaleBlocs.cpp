/*
 * Backs the list of points of sale and the editor of a single one. The list is read in two steps:
 * one function queries the database, and the function it returns hands the result to the bloc,
 * after which name and warehouse filter the loaded rows without another query. The editor loads
 * its options and record in a coroutine and refuses to save until that has succeeded. A save works
 * on a copy, which becomes the editor's record only once it is written.
 */
#include "business/pointsofsale/PointOfSaleBlocs.h"

#include "business/framework/DatabaseWork.h"
#include "db/AppRepository.h"
#include "foundation/Contexts.h"
#include "foundation/Engine.h"
#include "foundation/Error.h"
#include "foundation/SessionWork.h"
#include "foundation/Toast.h"
#include "i18n/Messages.h"

#include <QDebug>
#include <QPointer>

namespace zeltra {

void PointOfSaleFilterModel::setFilter(const QString& name, std::optional<std::int64_t> warehouse) {
    name_ = name;
    warehouse_ = warehouse;
    invalidateFilter();
}

bool PointOfSaleFilterModel::filterAcceptsRow(int sourceRow,
                                              const QModelIndex& sourceParent) const {
    const QModelIndex at = sourceModel()->index(sourceRow, 0, sourceParent);
    const auto roles = sourceModel()->roleNames();
    // Without a chosen warehouse this test is skipped, and an empty name accepts the rest because
    // every string contains it. Otherwise both conditions must hold, and letter case counts.
    if (warehouse_ && at.data(roles.key("warehouseBaseObjectId")).toLongLong() != *warehouse_)
        return false;
    return at.data(roles.key("name")).toString().contains(name_, Qt::CaseSensitive);
}

PointOfSaleListBloc::PointOfSaleListBloc(QObject* parent)
    : ListBloc(false, Delivery::Queued, parent) {
    shown.setSourceModel(&model);
    expose(name, &PointOfSaleListBloc::nameChanged);
    expose(warehouseId, &PointOfSaleListBloc::warehouseIdChanged);
    expose(warehousesList, &PointOfSaleListBloc::warehousesListChanged);
}

ListBloc::WorkerRead PointOfSaleListBloc::workerRead() {
    // The store id is captured when the reader is made, not when it runs.
    return [store = currentStoreId()](MyAppDatabase& db) -> std::function<void(ListBloc&)> {
        std::vector<PointOfSaleRow> rows;
        // The braces fill the row by position, so this order must follow the row's field list.
        for (const auto& p : db.pointOfSaleDao().findAllPointOfSalesByStoreId(store))
            rows.push_back(
                {p.ObjectGuid, p.Name, p.WarehouseId, p.WarehouseBaseObjectId, p.Active});
        OptionList options(AppRepository(db, store).getWarehousesList());
        return [rows = makeSnapshot(std::move(rows)), options](ListBloc& bloc) {
            // The cast is unchecked: the returned function must be given a PointOfSaleListBloc.
            auto& self = static_cast<PointOfSaleListBloc&>(bloc);
            self.model.setRows(rows);
            self.warehousesList.add(options);
            // Applies the name and warehouse already chosen to the new rows.
            self.refilter();
        };
    };
}

void PointOfSaleListBloc::refilter() {
    shown.setFilter(name.value(), warehouseId.value());
}

void PointOfSaleListBloc::changename(const QString& text) {
    name.add(text);
    refilter();
}

void PointOfSaleListBloc::changewarehouseId(const QVariant& id) {
    warehouseId.add(fields::fromQml<FieldKind_OptInt>(id));
    refilter();
}

PointOfSaleDataBloc::PointOfSaleDataBloc(const QString& guid, QObject* parent)
    : Bloc(parent), record(PointOfSale::createEmpty()), guid_(guid) {
    // Both expose calls come before start(), because a QCoro task runs at once up to its first
    // suspension.
    exposeFields();
    exposeOptions();
    start();
}

void PointOfSaleDataBloc::setGuid(const QString& guid) {
    if (guid_ == guid) return;
    guid_ = guid;
    Q_EMIT guidChanged();
}

QCoro::Task<void> PointOfSaleDataBloc::start() {
    // The guid is read after the first wait (QML sets it after the constructor).
    QPointer<PointOfSaleDataBloc> self(this);
    try {
        const auto db = co_await databaseTurn();
        // The editor can be destroyed during the wait, which clears the QPointer. No other wait
        // follows in this coroutine, so one check is enough.
        if (!self) co_return;
        AppRepository repository(*db);
        self->loadOptions(repository);
        if (!self->guid_.isEmpty()) {
            auto row = db->pointOfSaleDao().findAllPointOfSaleByGuid(self->guid_);
            // Leaving here, as after an exception, keeps loaded_ false, so saveAsync() returns
            // false.
            if (!row) co_return;  // nothing to edit: the inputs keep waiting
            self->record = *row;
        }
        self->loadFields(self->record);
    } catch (const std::exception& e) {
        qDebug() << "zeltra: point of sale not loaded:" << e.what();
        co_return;
    }
    self->loaded_ = true;
    Q_EMIT self->loadedChanged();
}

QCoro::Task<bool> PointOfSaleDataBloc::saveAsync() {
    if (saving_ || !loaded_) co_return false;
    QPointer<PointOfSaleDataBloc> self(this);
    auto ticket = SessionWork::instance().begin();
    saving_ = true;
    // The row, the insert flag and the store id are fixed before the wait, so the write below does
    // not need the editor to exist still.
    PointOfSale row = record;
    saveFields(row);
    row.TransferStatusId = kTransferPending;
    const bool insert = guid_.isEmpty();
    const std::int64_t store = Engine::get<IStoreContext>()->storeId();
    bool written = false;
    try {
        const auto db = co_await databaseTurn();
        ticket.check();
        // The warehouse row of the chosen warehouse (a base-object id).
        bool matched = false;
        // The first warehouse with the chosen base-object id supplies the row's own id: if 7 was
        // chosen and a warehouse has BaseObjectId 7 and Id 3, WarehouseId becomes 3. Without a
        // match nothing is written and the user gets a warning.
        for (const auto& w : db->warehouseDao().findAllWarehousesByStoreId(store))
            if (w.BaseObjectId == row.WarehouseBaseObjectId) {
                row.WarehouseId = w.Id;
                matched = true;
                break;
            }
        if (!matched) {
            ToastHelper::warning(Messages::text("pos_warehouse_required"));
        } else {
            if (insert)
                db->pointOfSaleDao().insertPointOfSale(row);
            else {
                keepStoredId(row, [&](const QString& g) {
                    return db->pointOfSaleDao().findAllPointOfSaleByGuid(g);
                });
                db->pointOfSaleDao().updatePointOfSale(row);
            }
            // Reached only when the insert or update did not throw, so a failed save returns false
            // and leaves the editor's record as it was.
            written = true;
        }
    } catch (const std::exception& e) {
        ToastHelper::danger(errorText(e));
    }
    // The row may have been written although the editor is gone, so the result is still returned,
    // but no member is touched.
    if (!self) co_return written;
    self->saving_ = false;
    if (written) {
        // Later saves update the same row.
        self->record = row;
        self->setGuid(row.ObjectGuid);
        Q_EMIT self->saved();
    }
    co_return written;
}

}  // namespace zeltra
