#pragma once

#include "foundation/Bloc.h"
#include "foundation/BlocState.h"
#include "foundation/Streams.h"

#include <QCoro/QCoroTask>

namespace zeltra {

class ApiRestClient;
class MyAppDatabase;

// Sends every row created or changed locally to the ERP server, one request
// at a time, and marks what the server accepted with its id. At most one pass
// runs at a time: a second one asked for meanwhile is refused with a failure
// that says so (the pending rows are read again by the next pass anyway).
class UploadBloc : public Bloc {
    Q_OBJECT
    Q_PROPERTY(zeltra::BlocState state READ state NOTIFY stateChanged)
public:
    explicit UploadBloc(QObject* parent = nullptr);

    BlocState state() const { return state_.value(); }
    ValueStream<BlocState>& stateStream() { return state_; }

    QCoro::Task<void> uploadData();
    Q_INVOKABLE void start();  // uploadData() without waiting (screens)
    static bool isRunning() { return running_; }

Q_SIGNALS:
    void stateChanged();

private:
    QCoro::Task<void> uploadBaseObjects(const ApiRestClient& api, MyAppDatabase& db);
    QCoro::Task<int> uploadProducts(const ApiRestClient& api, MyAppDatabase& db);
    QCoro::Task<int> uploadPointsOfSale(const ApiRestClient& api, MyAppDatabase& db);
    QCoro::Task<int> uploadInvoices(const ApiRestClient& api, MyAppDatabase& db);
    void push(const BlocState& s) { state_.add(s); }

    ValueStream<BlocState> state_;
    static inline bool running_ = false;
};

}  // namespace zeltra
