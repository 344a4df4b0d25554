#pragma once

#include "foundation/Bloc.h"
#include "foundation/BlocState.h"
#include "foundation/Streams.h"
#include "lists/BaseObjectfilterBloc.h"

#include <QCoro/QCoroTask>

namespace zeltra {

// The store list: every store of the local database by its base object,
// filtered by name and active flag. Its state stream replays every state,
// delivered at once; the success data is a list of maps {id, name,
// objectGuid} (id: the store's base-object id). The list loads once per bloc.
class StoreListBloc : public Bloc {
    Q_OBJECT
    Q_PROPERTY(zeltra::BlocState state READ state NOTIFY stateChanged)
    Q_PROPERTY(QString name READ name NOTIFY nameChanged)
    Q_PROPERTY(bool active READ active NOTIFY activeChanged)
    // The store context's store: the row shown with a check.
    Q_PROPERTY(qint64 currentStoreId READ currentStoreId NOTIFY currentStoreIdChanged)
public:
    explicit StoreListBloc(QObject* parent = nullptr);

    ReplayStream<BlocState> allStores{Delivery::Sync};
    BaseObjectfilterBloc filter;

    BlocState state() const;
    QString name() const { return filter.name.value(); }
    bool active() const { return filter.active.value(); }
    qint64 currentStoreId() const;

    // Each change filters the loaded rows again and publishes them.
    Q_INVOKABLE void changeName(const QString& text);
    Q_INVOKABLE void changeActive(bool flag);
    QCoro::Task<void> load();
    Q_INVOKABLE void getList() { load(); }
    // The select button: makes the store the current one (the server clients
    // are rebuilt for it, waited for), says so with a success toast and moves
    // the check, then tells storeSelected (the screen opens the store home).
    QCoro::Task<void> select(qint64 storeId);
    Q_INVOKABLE void selectStore(qint64 storeId) { select(storeId); }

Q_SIGNALS:
    void stateChanged();
    void nameChanged();
    void activeChanged();
    void currentStoreIdChanged();
    void storeSelected(qint64 storeId);

private:
    // Publishes the filter's list once the rows are loaded.
    void publishFiltered();
    bool loaded_ = false;
};

}  // namespace zeltra
