#pragma once

#include "business/framework/BaseObjectfilterBloc.h"
#include "business/framework/EditorFields.h"
#include "business/framework/RowListModel.h"
#include "db/MyAppDatabase.h"
#include "foundation/Bloc.h"
#include "foundation/BlocState.h"

#include <QCoro/QCoroTask>

#include <functional>

namespace zeltra {

// The row model of the customer, vendor and warehouse lists: the base
// object's ObjectGuid, name and active flag (the flag for the filter).
#define ZELTRA_ROW_StoreCustomerListModel(F) F(QString, objectGuid) F(QString, name) F(bool, active)
struct StoreCustomerListModel {
    ZELTRA_ROW(StoreCustomerListModel)
};

// The base objects of store-specific rows as list rows, in the base
// objects' order.
template <class R>
std::vector<StoreCustomerListModel> baseObjectRows(MyAppDatabase& db, const std::vector<R>& rows) {
    std::vector<QString> guids;
    guids.reserve(rows.size());
    for (const auto& r : rows) guids.push_back(r.ObjectGuid);
    std::vector<StoreCustomerListModel> out;
    const auto bases = db.baseObjectDao().findBaseObjectsByObjectGuids(guids);
    out.reserve(bases.size());
    for (const auto& b : bases) out.push_back({b.ObjectGuid, b.Name, b.Active});
    return out;
}

// A list screen's state: the state stream (loading, the failure's text,
// success once the rows are in) and the rows as a list model. getList()
// reads the rows again (once per bloc when loadOnce).
class ListBloc : public Bloc {
    Q_OBJECT
    Q_PROPERTY(zeltra::BlocState state READ state NOTIFY stateChanged)
    Q_PROPERTY(QAbstractItemModel* rows READ rowsModel CONSTANT)
public:
    ListBloc(bool loadOnce, Delivery delivery, QObject* parent);

    ReplayStream<BlocState> states;

    BlocState state() const;
    // The rows the screen shows (filtered).
    virtual QAbstractItemModel* rowsModel() = 0;
    QCoro::Task<void> load();
    Q_INVOKABLE void getList() { load(); }

    // The current store (0 before one is chosen), read on the bloc's thread
    // for the reads that run on the database thread.
    static std::int64_t currentStoreId();

Q_SIGNALS:
    void stateChanged();

protected:
    // The read of the rows. Every list reads on the database thread
    // (OpenDatabase::worker()), so that no list stalls the window whatever
    // its size: made on the bloc's thread, the read runs with the worker's
    // connection and must not touch the bloc (give it copies); it gives the
    // step that shows the rows, run on the bloc's thread if the bloc still
    // lives. Throws on failure.
    using WorkerRead = std::function<std::function<void(ListBloc&)>(MyAppDatabase&)>;
    virtual WorkerRead workerRead() = 0;
    // Before the rows are read (e.g. resetting the searches).
    virtual void beforeLoad() {}

private:
    bool loadOnce_;
};

// A list behind the name-and-active filter: the two filter fields and the
// filtered rows.
class FilteredListBloc : public ListBloc {
    Q_OBJECT
    Q_PROPERTY(QVariant name READ name NOTIFY nameChanged)
    Q_PROPERTY(QVariant active READ active NOTIFY activeChanged)
public:
    FilteredListBloc(bool loadOnce, Delivery delivery, QObject* parent);

    BaseObjectfilterBloc filter;

    QVariant name() const { return fields::value(filter.name); }
    QVariant active() const { return fields::value(filter.active); }
    BaseObjectFilterModel* rows() { return &filter.filteredList; }
    QAbstractItemModel* rowsModel() override { return rows(); }

    Q_INVOKABLE void changeName(const QString& text) { filter.changeName(text); }
    Q_INVOKABLE void changeActive(bool flag) { filter.changeActive(flag); }
    void dispose() override;

Q_SIGNALS:
    void nameChanged();
    void activeChanged();
};

// A list of rows of one row model behind the name-and-active filter.
// `Read` gives the rows of a store (any thread, any connection).
template <class Row>
class RowsListBloc : public FilteredListBloc {
public:
    using Read = std::vector<Row> (*)(MyAppDatabase& db, std::int64_t storeId);

    RowsListBloc(Read read, bool loadOnce, Delivery delivery, QObject* parent)
        : FilteredListBloc(loadOnce, delivery, parent), read_(read) {
        filter.init(&model);
    }
    ~RowsListBloc() override { filter.filteredList.setSourceModel(nullptr); }

    RowListModel<Row> model;

protected:
    WorkerRead workerRead() override {
        return [read = read_, store = currentStoreId()](MyAppDatabase& db) {
            auto rows = makeSnapshot(read(db, store));
            return std::function<void(ListBloc&)>(
                [rows](ListBloc& bloc) { static_cast<RowsListBloc&>(bloc).model.setRows(rows); });
        };
    }

private:
    Read read_;
};

}  // namespace zeltra
