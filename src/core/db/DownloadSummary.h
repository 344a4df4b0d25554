#pragma once

// What a download left in the database, kind by kind, for the sync screen's
// summary.

#include <cstdint>
#include <vector>

namespace zeltra {

class MyAppDatabase;

struct DownloadedKind {
    const char* messageId;  // the catalogue's name of the kind ("stores")
    std::int64_t rows = 0;
};

// The rows of each kind a user works with: stores, products, customers,
// vendors, employees, warehouses, points of sale (in that order).
std::vector<DownloadedKind> downloadedKinds(MyAppDatabase& db);

}  // namespace zeltra
