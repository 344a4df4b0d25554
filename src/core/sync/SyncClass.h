#pragma once

#include <QCoro/QCoroTask>

#include <cstdint>
#include <functional>

namespace zeltra {

struct DataNotification;
class MyAppDatabase;

// Applies the change notifications the ERP server queued for this device, in
// batches, acknowledging each batch. A notification applied but not
// acknowledged is applied again next time; "insert, else update" makes that
// harmless.
class SyncClass {
public:
    struct Result {
        std::int64_t notifications = 0;  // applied
        std::int64_t batches = 0;        // fetched
    };
    // Throws AppError when a request fails or a notification is malformed
    // where that stops the pass. Only one pass runs at a time.
    static QCoro::Task<Result> processNotifications();
    // Applies one notification to the database (exposed for tests).
    static void apply(MyAppDatabase& db, const DataNotification& n);
    static bool isRunning() { return running_; }

private:
    static inline bool running_ = false;
};

}  // namespace zeltra
