#pragma once

// The rows changed here that wait for upload (transfer status 0): base objects
// with their store rows, products with their mapping and category links,
// points of sale. A row from the server (a download page, a change
// notification) never writes over one of them: the local change goes up with
// the next upload, and the server's next word on the row comes after that.
// Otherwise the server's older copy would replace the user's edit, and the
// row, no longer waiting, would never be sent.

#include <QHash>  // std::hash<QString>
#include <QString>

#include <cstdint>
#include <unordered_set>
#include <vector>

namespace zeltra {

class MyAppDatabase;

class WaitingRows {
public:
    // Reads them now (a few rows; the transfer status is indexed).
    explicit WaitingRows(MyAppDatabase& db);

    bool empty() const { return guids_.empty(); }
    // Whether the row with this ObjectGuid (of any of those tables) waits.
    bool waits(const QString& objectGuid) const { return guids_.count(objectGuid) > 0; }
    // Whether the category links of the product with this server id wait.
    bool productWaits(std::int64_t productId) const { return productIds_.count(productId) > 0; }

    // The records of `rows` that may be written: those that do not wait.
    template <class R>
    std::vector<R> writable(const std::vector<R>& rows) const {
        std::vector<R> out;
        out.reserve(rows.size());
        for (const R& r : rows)
            if (!waitsFor(r)) out.push_back(r);
        return out;
    }
    template <class R>
    bool waitsFor(const R& r) const {
        if constexpr (requires {
                          r.ObjectGuid;
                          r.ProductId;
                      })  // a product's store mapping
            return waits(r.ObjectGuid) || productWaits(r.ProductId);
        else if constexpr (requires { r.ObjectGuid; })
            return waits(r.ObjectGuid);
        else if constexpr (requires { r.CategoryId; })  // a product's category link
            return productWaits(r.Id);
        else
            return false;
    }

private:
    std::unordered_set<QString> guids_;
    std::unordered_set<std::int64_t> productIds_;
};

}  // namespace zeltra
