#pragma once

// What the till reads of a store's catalogue, where it lies: the lines' keys
// when it opens, the rows a view shows, and the look-ups by product, barcode,
// category and text. Nothing here holds a row per product: a store may sell a
// million products and the cart stays open all day.
//
// A line is a product the store sells (with a server id and a mapping to the
// store), in the order of the product's rowid; it shows the price and
// currency of the product's first mapping to the store (the mapping with the
// least rowid) and, in a session of another language, the product's
// translated name.
//
// The text search goes through a trigram index of the products' names and
// short descriptions (FTS5, letter case kept), kept by triggers on Product;
// texts of fewer than three characters, and the translated names, are found
// by reading the products in order, a page at a time.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace zeltra {

class Connection;
class MyAppDatabase;
class Statement;

// One line's keys: the product's rowid, its id and its line's currency.
struct CartLineKey {
    std::int64_t rowid = 0;
    std::int64_t id = 0;
    std::int64_t currencyId = 0;
};

// A line as the views show it.
struct CartRow {
    std::int64_t rowid = 0;
    std::int64_t id = 0;
    QString name;
    QString shortDescription;
    QString picturePath;
    double price = 0;
    std::int64_t currencyId = 0;
    QByteArray barcode;  // as stored
};

// A product whose name or short description may hold a searched text, with
// both texts as the line shows them (the caller checks them exactly).
struct CartTextHit {
    std::int64_t rowid = 0;
    QString name;
    QString shortDescription;
};

class CartCatalogue {
public:
    // `language`: the session's; another than 1 shows the translated names.
    CartCatalogue(std::shared_ptr<MyAppDatabase> db, std::int64_t storeId, std::int64_t language);
    ~CartCatalogue();
    CartCatalogue(const CartCatalogue&) = delete;
    CartCatalogue& operator=(const CartCatalogue&) = delete;

    // The indexes, the search index and its triggers, made when a database
    // opens (an existing file's products are indexed then, once).
    static void create(Connection& c);

    // Every line's keys, in line order, and the stored barcodes that need
    // more than ASCII folding to be compared (line, code as stored).
    struct Keys {
        std::vector<CartLineKey> lines;
        std::vector<std::pair<int, QByteArray>> unusualBarcodes;
    };
    static Keys readKeys(MyAppDatabase& db, std::int64_t storeId);

    // The rows of the store's products with a rowid in [from, to], in order.
    std::vector<CartRow> rows(std::int64_t fromRowid, std::int64_t toRowid);
    // The rowids of the products with this id, in order.
    std::vector<std::int64_t> rowidsOfProduct(std::int64_t id);
    // The rowids of the products whose stored barcode, blanks around it
    // dropped and ASCII letters in upper case, is `code`; in order.
    std::vector<std::int64_t> rowidsOfBarcode(const QString& code);
    // The rowids of the products linked to a category, in order.
    std::vector<std::int64_t> rowidsOfCategory(std::int64_t categoryId);
    // Up to `limit` products with a rowid in (afterRowid, untilRowid], in
    // order, whose texts may hold `text` (every product that does is among
    // them). Where the products are read in order, at most `span` rowids are
    // read at a time. `last` is the rowid read up to: the next page starts
    // after it; none when the range was read to its end.
    std::vector<CartTextHit> textHits(const QString& text, std::int64_t afterRowid,
                                      std::int64_t untilRowid, int limit,
                                      std::optional<std::int64_t>& last,
                                      std::int64_t span = 20000);

private:
    Statement& prepared(std::unique_ptr<Statement>& slot, const QString& sql);

    std::shared_ptr<MyAppDatabase> db_;
    std::int64_t store_;
    std::int64_t language_;
    std::unique_ptr<Statement> rows_, byProduct_, byBarcode_, byCategory_, indexed_, scanned_;
};

}  // namespace zeltra
