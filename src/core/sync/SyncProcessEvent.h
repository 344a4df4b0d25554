#pragma once

#include "Progress.h"

#include <QCoro/QCoroTask>

#include <cstdint>
#include <functional>

namespace zeltra {

class ApiRestClient;
class MyAppDatabase;

// The download: fills the local database with the master data of every store
// the signed-in user may work in. Each answer (and each page of products) is
// written in one transaction; per-row failures follow the rule of their step.
class SyncProcessEvent : public ISyncProcessEvent {
public:
    QCoro::Task<bool> process(StateSink sink, std::shared_ptr<ProgressMap> progress) override;

    // Rows written so far by the running pass (for progress displays).
    std::int64_t rowsWritten() const { return rows_; }
    // Pages of products written so far by the running pass.
    std::int64_t productPagesWritten() const { return pages_; }
    static bool isRunning() { return running_; }

private:
    QCoro::Task<void> run(const StateSink& sink, ProgressMap& progress);
    QCoro::Task<void> downloadProducts(const ApiRestClient& api, MyAppDatabase& db,
                                       std::int64_t storeId);
    std::int64_t rows_ = 0;
    std::int64_t pages_ = 0;
    static inline bool running_ = false;
};

}  // namespace zeltra
