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

Q_SIGNALS:
    void stateChanged();

protected:
    // Reads the rows; gives the step that shows them. Throws on failure.
    virtual std::function<void()> readRows(MyAppDatabase& db) = 0;
    // A read for the database thread (OpenDatabase::worker()), for lists that
    // can hold a whole catalogue: made on the bloc's thread, it runs with the
    // worker's connection and must not touch the bloc (give it copies); it
    // gives the step that shows the rows, run on the bloc's thread if the
    // bloc still lives. Empty (the default): readRows on the event loop.
    using WorkerRead = std::function<std::function<void(ListBloc&)>(MyAppDatabase&)>;
    virtual WorkerRead workerRead() { return {}; }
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
template <class Row>
class RowsListBloc : public FilteredListBloc {
public:
    RowsListBloc(bool loadOnce, Delivery delivery, QObject* parent)
        : FilteredListBloc(loadOnce, delivery, parent) {
        filter.init(&model);
    }
    ~RowsListBloc() override { filter.filteredList.setSourceModel(nullptr); }

    RowListModel<Row> model;

protected:
    virtual std::vector<Row> read(MyAppDatabase& db) = 0;
    std::function<void()> readRows(MyAppDatabase& db) override {
        auto rows = makeSnapshot(read(db));
        return [this, rows] { model.setRows(rows); };
    }
};

}  // namespace zeltra
