#pragma once

#include "Progress.h"
#include "foundation/SessionWork.h"

#include <QCoro/QCoroTask>

#include <cstdint>
#include <functional>
#include <vector>

namespace zeltra {

class ApiRestClient;
class MyAppDatabase;

// The download: fills the local database with the master data of every store
// the signed-in user may work in. Each answer is written in one transaction
// on the database thread (OpenDatabase::worker()), so the window never waits
// for a write; per-row failures follow the rule of their step.
//
// The products, the one step that can take thousands of requests, are
// written kMappingsPerBatch mappings to a transaction while the next pages are
// fetched, and resume: each batch's transaction also writes the User row's
// LastProductsStoreId and LastProductsPage (the store and the next page to
// fetch), so a pass that was interrupted skips the stores whose products were
// complete and goes on at the first page that was not saved. A pass that
// fails (not one stopped by a sign-out) first writes the pages it received.
// Both go back to 0 with the last page of the step. The other steps run whole
// every time.
class SyncProcessEvent : public ISyncProcessEvent {
public:
    QCoro::Task<bool> process(StateSink sink, std::shared_ptr<ProgressMap> progress) override;

    // Rows written so far by the running pass (for progress displays).
    std::int64_t rowsWritten() const { return rows_; }
    // Pages of products written so far by the running pass.
    std::int64_t productPagesWritten() const { return pages_; }
    static bool isRunning() { return running_; }

    // Product pages are written together until a batch holds this many
    // mappings (250 pages of 20): small transactions of rows with random keys
    // rewrite the same index pages again and again, while a larger batch only
    // costs memory (two batches at most: one received, one being written).
    static constexpr std::size_t kMappingsPerBatch = 5000;

private:
    QCoro::Task<void> run(const StateSink& sink, ProgressMap& progress);
    QCoro::Task<void> downloadProducts(const ApiRestClient& api,
                                       const std::vector<std::int64_t>& storeIds);
    std::int64_t rows_ = 0;
    std::int64_t pages_ = 0;
    // Held while a pass runs: a sign-out stops the pass at its next wait.
    SessionWork::Ticket ticket_;
    static inline bool running_ = false;
};

}  // namespace zeltra
