#pragma once

#include "foundation/Bloc.h"
#include "foundation/BlocState.h"
#include "foundation/Streams.h"

#include <QCoro/QCoroTask>

namespace zeltra {

// What one upload pass did.
struct UploadTally {
    int accepted = 0;
    int refused = 0;           // refused by the server, or not sendable: still pending
    QString firstReason;       // the server's message of the first refusal
    int changedMeanwhile = 0;  // accepted, but edited while on the wire: pending again
};

// Sends every row created or changed locally to the ERP server, one request
// at a time, and marks what the server accepted with its id. At most one pass
// runs at a time: a second one asked for meanwhile is refused with a failure
// that says so (the pending rows are read again by the next pass anyway).
//
// The pass does not depend on its screen: a screen that goes away while it
// runs only stops hearing about it. A sign-out stops it between two records.
// "Done" is said only when the server accepted every record; otherwise the
// pass ends with a failure that counts the refusals and gives the first reason.
class UploadBloc : public Bloc {
    Q_OBJECT
    Q_PROPERTY(zeltra::BlocState state READ state NOTIFY stateChanged)
public:
    explicit UploadBloc(QObject* parent = nullptr);

    BlocState state() const { return state_.value(); }
    ValueStream<BlocState>& stateStream() { return state_; }
    const UploadTally& tally() const { return tally_; }

    QCoro::Task<void> uploadData();
    Q_INVOKABLE void start();  // uploadData() without waiting (screens)
    static bool isRunning() { return running_; }

Q_SIGNALS:
    void stateChanged();

private:
    ValueStream<BlocState> state_;
    UploadTally tally_;
    static inline bool running_ = false;
};

}  // namespace zeltra
