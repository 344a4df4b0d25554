/*
 * Packs a store's quantities into one compact byte string, stores it in the local database and
 * rebuilds the list on reading. The bytes hold a format mark, the total count, then one group per
 * warehouse whose products are written as steps between sorted ids. Sales never touch the packed
 * value: lower() adds them to a second table, and load() subtracts them after unpacking.
 * savePacked() replaces the list and empties the store's sales together, so the two tables always
 * describe the same starting point. Packing and unpacking mirror each other step by step and have
 * to change together.
 */
#include "db/QuantityCache.h"

#include "db/MyAppDatabase.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <numeric>
#include <tuple>

namespace zeltra {

namespace {

// First byte of every packed value. unpackQuantities refuses any other, so a change of the layout
// needs a new number here; older values then count as nothing kept.
constexpr char kFormat = 1;

// Folds the sign into the lowest bit so that small negative numbers stay short as well: 0, -1, 1,
// -2 become 0, 1, 2, 3. The right shift gives all ones for a negative value and zero otherwise.
std::uint64_t zigzag(std::int64_t v) {
    return (static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63);
}
std::int64_t unzigzag(std::uint64_t v) {
    return static_cast<std::int64_t>(v >> 1) ^ -static_cast<std::int64_t>(v & 1);
}

// Seven bits per byte, lowest first; the top bit says that more follow. 300 becomes AC 02, and 0
// still takes one byte.
void putVarint(QByteArray& out, std::uint64_t v) {
    while (v >= 0x80) {
        out.append(static_cast<char>(v | 0x80));
        v >>= 7;
    }
    out.append(static_cast<char>(v));
}

// A quantity is nearly always a whole number: it then takes a byte or two,
// any other value its eight bytes.
constexpr double kWholeLimit = 1e15;

// The lowest bit of the first number tells the two forms apart. 5 is written as 20 (zigzag 10,
// doubled) in one byte; 2.5 is written as 1 and then its eight raw bytes. The limit keeps both the
// cast and the extra shift within 64 bits, and NaN and infinities take the raw form.
void putQuantity(QByteArray& out, double q) {
    if (std::isfinite(q) && std::fabs(q) < kWholeLimit && q == std::trunc(q)) {
        putVarint(out, zigzag(static_cast<std::int64_t>(q)) << 1);
        return;
    }
    putVarint(out, 1);
    const auto bits = std::bit_cast<std::uint64_t>(q);
    for (int i = 0; i < 8; ++i) out.append(static_cast<char>(bits >> (8 * i)));
}

// A cursor over bytes it does not own, so they must outlive it. Each read reports false instead of
// passing the end; after a false the position may already have moved, so the caller has to give
// up.
class Reader {
public:
    explicit Reader(QByteArrayView in) : p_(in.data()), end_(in.data() + in.size()) {}
    bool atEnd() const { return p_ == end_; }
    std::size_t left() const { return std::size_t(end_ - p_); }
    bool varint(std::uint64_t& v) {
        v = 0;
        // At most ten bytes make up a 64-bit number. Input that ends early, or still announces
        // more after the tenth byte, is refused.
        for (int shift = 0; shift < 64 && p_ != end_; shift += 7) {
            const auto b = static_cast<unsigned char>(*p_++);
            v |= std::uint64_t(b & 0x7f) << shift;
            if (!(b & 0x80)) return true;
        }
        return false;
    }
    bool quantity(double& q) {
        std::uint64_t tag;
        if (!varint(tag)) return false;
        if (!(tag & 1)) {
            q = static_cast<double>(unzigzag(tag >> 1));
            return true;
        }
        // putQuantity writes no odd tag but 1, so any other means damaged data.
        if (tag != 1 || left() < 8) return false;
        std::uint64_t bits = 0;
        // Lowest byte first, as putQuantity wrote it, whatever the machine's byte order. Without
        // the cast to unsigned char, a byte of 0x80 or more could be sign-extended and spoil the
        // higher bits.
        for (int i = 0; i < 8; ++i) bits |= std::uint64_t(static_cast<unsigned char>(*p_++)) << (8 * i);
        q = std::bit_cast<double>(bits);
        return true;
    }
    bool byte(char& c) {
        if (p_ == end_) return false;
        c = *p_++;
        return true;
    }

private:
    const char* p_;
    const char* end_;
};

}  // namespace

QByteArray packQuantities(const std::vector<ProductQuantity>& quantities) {
    // In the order of warehouse and product, through a list of places (the
    // server's order is usually that already): no copy of the quantities.
    const auto before = [](const ProductQuantity& a, const ProductQuantity& b) {
        return std::tie(a.warehouseId, a.productId) < std::tie(b.warehouseId, b.productId);
    };
    std::vector<std::uint32_t> order(quantities.size());
    std::iota(order.begin(), order.end(), 0u);
    if (!std::is_sorted(quantities.begin(), quantities.end(), before))
        std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
            return before(quantities[a], quantities[b]);
        });
    // A product listed twice in a warehouse keeps the sum, as the cart counts
    // it: each run of equal keys becomes one entry of `order`, with its sum.
    std::vector<double> sums;
    sums.reserve(quantities.size());
    std::size_t kept = 0;
    for (std::size_t i = 0; i < order.size(); ++i) {
        const ProductQuantity& q = quantities[order[i]];
        // In sorted order, "not before" can only mean the same warehouse and product. Entries of 2
        // and 3 for one key leave one place in the list with the sum 5.
        if (kept > 0 && !before(quantities[order[kept - 1]], q)) {
            sums.back() += q.quantity;
            continue;
        }
        // Compacts in place: kept never exceeds i, so no place still to be read is overwritten.
        // sums grows in step, which makes sums[i] belong to order[i].
        order[kept++] = order[i];
        sums.push_back(q.quantity);
    }
    order.resize(kept);
    const auto at = [&](std::size_t i) -> const ProductQuantity& { return quantities[order[i]]; };
    QByteArray out;
    out.reserve(qsizetype(kept * 3 + 16));
    out.append(kFormat);
    // The whole count first: a value cut short between two warehouses is
    // refused too.
    putVarint(out, kept);
    // Each warehouse: its id, how many products, then each product as the
    // step from the one before and its quantity.
    for (std::size_t i = 0; i < kept;) {
        // Finds the end of this warehouse's run; the inner loop then moves i there, so the outer
        // loop has no step of its own. An empty list writes just the format and a count of 0.
        std::size_t j = i;
        while (j < kept && at(j).warehouseId == at(i).warehouseId) ++j;
        putVarint(out, zigzag(at(i).warehouseId));
        putVarint(out, j - i);
        std::int64_t previous = 0;
        for (; i < j; ++i) {
            // Ids 100, 103, 110 are written as the steps 100, 3, 7. The subtraction is unsigned
            // because it may wrap for extreme ids, which would be undefined for signed numbers;
            // unpacking wraps back the same way.
            putVarint(out, zigzag(static_cast<std::int64_t>(
                               static_cast<std::uint64_t>(at(i).productId) -
                               static_cast<std::uint64_t>(previous))));
            previous = at(i).productId;
            putQuantity(out, sums[i]);
        }
    }
    return out;
}

std::optional<std::vector<ProductQuantity>> unpackQuantities(QByteArrayView packed) {
    Reader in(packed);
    char format;
    std::uint64_t total;
    if (!in.byte(format) || format != kFormat || !in.varint(total)) return std::nullopt;
    // Checked before the reserve, so that a damaged count cannot ask for a huge amount of memory.
    if (total > in.left() / 2) return std::nullopt;  // each takes at least two bytes
    std::vector<ProductQuantity> out;
    out.reserve(total);
    while (!in.atEnd()) {
        std::uint64_t warehouse, count;
        if (!in.varint(warehouse) || !in.varint(count)) return std::nullopt;
        // out never holds more than total, so the subtraction cannot wrap, and no group can push
        // the list past the announced count.
        if (count > total - out.size()) return std::nullopt;
        std::int64_t product = 0;
        for (std::uint64_t k = 0; k < count; ++k) {
            std::uint64_t step;
            ProductQuantity q;
            if (!in.varint(step) || !in.quantity(q.quantity)) return std::nullopt;
            product = static_cast<std::int64_t>(static_cast<std::uint64_t>(product) +
                                                static_cast<std::uint64_t>(unzigzag(step)));
            q.productId = product;
            q.warehouseId = unzigzag(warehouse);
            out.push_back(q);
        }
    }
    if (out.size() != total) return std::nullopt;
    return out;
}

// The primary key of KeptQuantityTaken is what lower() relies on to find the row it adds to.
QString QuantityCache::createSql() {
    return QStringLiteral(
        "CREATE TABLE IF NOT EXISTS `KeptQuantities` (`StoreId` INTEGER NOT NULL, "
        "`FetchedAtUtc` TEXT NOT NULL, `Packed` BLOB NOT NULL, PRIMARY KEY (`StoreId`));"
        "CREATE TABLE IF NOT EXISTS `KeptQuantityTaken` (`StoreId` INTEGER NOT NULL, "
        "`WarehouseId` INTEGER NOT NULL, `ProductId` INTEGER NOT NULL, `Quantity` REAL NOT NULL, "
        "PRIMARY KEY (`StoreId`, `WarehouseId`, `ProductId`)) WITHOUT ROWID");
}

// packed has to come from packQuantities: load() depends on its format and on its sorted order.
void QuantityCache::savePacked(std::int64_t storeId, const QByteArray& packed,
                               const QString& fetchedAtUtc) {
    // Both changes belong together. A new list beside the old sales rows would have load()
    // subtract the same sales a second time.
    Transaction tx(db_.connection());
    {
        Statement put(db_.connection().handle(),
                      QStringLiteral("INSERT OR REPLACE INTO KeptQuantities (StoreId, "
                                     "FetchedAtUtc, Packed) VALUES (?1, ?2, ?3)"));
        put.bind(1, storeId);
        put.bind(2, fetchedAtUtc);
        put.bindBlob(3, packed);
        put.execute();
    }
    // The new quantities already count every sale the server took.
    Statement taken(db_.connection().handle(),
                    QStringLiteral("DELETE FROM KeptQuantityTaken WHERE StoreId = ?1"));
    taken.bind(1, storeId);
    taken.execute();
    tx.commit();
}

// An unreadable value is treated like a missing one, so the caller has a single case to handle.
// Parameters are numbered from 1, result columns from 0.
std::optional<KeptQuantities> QuantityCache::load(std::int64_t storeId) {
    Statement kept(db_.connection().handle(),
                   QStringLiteral("SELECT FetchedAtUtc, Packed FROM KeptQuantities "
                                  "WHERE StoreId = ?1"));
    kept.bind(1, storeId);
    if (!kept.step()) return std::nullopt;
    auto quantities = unpackQuantities(kept.readBytes(1));
    if (!quantities) return std::nullopt;
    KeptQuantities out;
    kept.read(0, out.fetchedAtUtc);
    out.quantities = std::move(*quantities);

    Statement taken(db_.connection().handle(),
                    QStringLiteral("SELECT WarehouseId, ProductId, Quantity FROM "
                                   "KeptQuantityTaken WHERE StoreId = ?1"));
    taken.bind(1, storeId);
    while (taken.step()) {
        ProductQuantity t;
        taken.read(0, t.warehouseId);
        taken.read(1, t.productId);
        taken.read(2, t.quantity);
        // The packed list is sorted by warehouse and product.
        const auto it = std::lower_bound(
            out.quantities.begin(), out.quantities.end(), t, [](const auto& a, const auto& b) {
                return std::tie(a.warehouseId, a.productId) < std::tie(b.warehouseId, b.productId);
            });
        // lower_bound gives the first entry not before the key, which may be another product,
        // hence the exact comparison. A sold product absent from the list is skipped. With 5 kept,
        // a sale of 2 leaves 3 and a sale of 7 leaves 0.
        if (it != out.quantities.end() && it->warehouseId == t.warehouseId &&
            it->productId == t.productId)
            it->quantity = std::max(0.0, it->quantity - t.quantity);
    }
    return out;
}

// The first sale of a product inserts its row and later ones add to it: 2 and then 3 give 5. The
// row stays until savePacked() for that store or clear().
void QuantityCache::lower(std::int64_t storeId, std::int64_t warehouseId, std::int64_t productId,
                          double quantity) {
    Statement s(db_.connection().handle(),
                QStringLiteral("INSERT INTO KeptQuantityTaken (StoreId, WarehouseId, ProductId, "
                               "Quantity) VALUES (?1, ?2, ?3, ?4) ON CONFLICT DO UPDATE SET "
                               "Quantity = Quantity + excluded.Quantity"));
    s.bind(1, storeId);
    s.bind(2, warehouseId);
    s.bind(3, productId);
    s.bind(4, quantity);
    s.execute();
}

// Covers every store, whereas savePacked() touches only one.
void QuantityCache::clear() {
    db_.connection().exec(
        QStringLiteral("DELETE FROM KeptQuantities; DELETE FROM KeptQuantityTaken"));
}

}  // namespace zeltra
