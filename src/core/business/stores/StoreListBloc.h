#pragma once

#include "business/framework/FilteredListBloc.h"

#include <QCoro/QCoroTask>

namespace zeltra {

// One store as the store list and the drawer's store selector show it. `id`
// is the store's id (the one the store context selects; the ERP server gives
// the store and its base object the same number).
#define ZELTRA_ROW_StoreModel(F) \
    F(qint64, id) F(QString, name) F(QString, objectGuid) F(bool, active)
struct StoreModel {
    ZELTRA_ROW(StoreModel)
};

// Every store of the local database with its base object's name and active
// flag, by store id. A store without its base object has an empty name.
std::vector<StoreModel> loadStoreRows(MyAppDatabase& db);

// The store list: every store of the local database, filtered by name and
// active flag. Its state stream replays every state, delivered at once; the
// list loads once per bloc.
class StoreListBloc : public RowsListBloc<StoreModel> {
    Q_OBJECT
    // The store context's store: the row shown with a check.
    Q_PROPERTY(qint64 currentStoreId READ currentStoreId NOTIFY currentStoreIdChanged)
public:
    explicit StoreListBloc(QObject* parent = nullptr);

    ReplayStream<BlocState>& allStores = states;

    qint64 currentStoreId() const;

    // The select button: makes the store the current one (the server clients
    // are rebuilt for it, waited for), says so with a success toast and moves
    // the check, then tells storeSelected (the screen opens the store home).
    QCoro::Task<void> select(qint64 storeId);
    Q_INVOKABLE void selectStore(qint64 storeId) { select(storeId); }

Q_SIGNALS:
    void currentStoreIdChanged();
    void storeSelected(qint64 storeId);
};

}  // namespace zeltra
