#pragma once

// The cart's lines as a list model: one line for every product the store
// sells, with the quantity chosen and the quantity on hand.
//
// The catalogue stays where it lies, in the local database: a line's texts
// and price are read when a view (or a rule of the cart) asks for them, a
// block of neighbouring lines at a time, and only the blocks read last are
// kept. What the cart holds per line is the product's rowid, the line's
// currency (as a small number) and the quantity on hand, a few bytes each;
// the lines with a quantity chosen are kept apart. A store may sell a million
// products and the cart stays open all day.
//
// A quantity change touches one line and sends one dataChanged, so the views
// keep their place; so do the quantities on hand when the server's arrive.

#include "business/framework/RowListModel.h"
#include "db/AppRepository.h"
#include "db/CartCatalogue.h"
#include "pos/Money.h"

#include <QAbstractListModel>
#include <QString>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace zeltra {

struct ProductQuantity;

// What a line shows of its product and its first mapping to the store.
using CartItem = ProductCartEntry;

// Everything the cart keeps of the store, built off the event loop.
struct CartContent {
    // Where the lines are read: the store, and the session's language.
    std::int64_t storeId = 0;
    std::int64_t language = 1;
    // Per line: its product's rowid (ascending), its currency (an index into
    // `currencies`) and the quantity on hand in the point of sale's warehouse.
    std::vector<std::int64_t> rowids;
    std::vector<std::uint16_t> currencyOf;
    std::vector<std::int64_t> currencies;
    std::vector<double> available;
    // Whether the quantities on hand are known yet (they may come later).
    bool quantitiesKnown = true;
    // The few stored barcodes the database's index cannot compare (more than
    // ASCII): (code as compared, line), sorted.
    std::vector<std::pair<QByteArray, int>> unusualBarcodes;
    std::vector<DropDownEntry> categories;

    // The lines of the store's products, in their order, their quantities
    // on hand not known yet.
    static CartContent build(const CartCatalogue::Keys& keys);
    // The quantity on hand of every line, in line order: the quantities of
    // the line's product in `warehouseId`, summed.
    static std::vector<double> availableOf(const std::vector<CartLineKey>& lines,
                                           const std::vector<ProductQuantity>& quantities,
                                           std::int64_t warehouseId);
};

class CartModel : public RowListModelBase {
    Q_OBJECT
public:
    enum Field {
        ProductId,
        Name,
        ShortDescription,
        Picture,
        Price,
        CurrencyId,
        AvailableQuantity,
        Quantity,
        Active,
        // The price in the line's currency, as the screens write amounts.
        PriceText,
        // The quantity on hand is not known yet: the line cannot be added.
        Pending
    };

    explicit CartModel(QObject* parent = nullptr);
    ~CartModel() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // Pictures are read from this address followed by a line's PicturePath.
    void setPictureBase(const QString& base) { pictureBase_ = base; }
    // The store's currency records, for the lines' prices.
    void setCurrencies(std::vector<StoreCurrencyMapping> currencies) {
        currencies_ = std::move(currencies);
    }
    CurrencyFormat currencyFormat(std::int64_t currencyId) const {
        return CurrencyFormat::find(currencies_, currencyId);
    }
    // A new content: the views start over; every quantity is 0. The lines
    // are read through the open database.
    void setContent(CartContent content);
    const CartContent& content() const { return content_; }
    // The quantities on hand of every line (in line order) arrived or
    // changed: the lines change in place, without a reset.
    void setAvailableAll(std::vector<double> available);
    bool quantitiesKnown() const { return content_.quantitiesKnown; }

    int size() const { return static_cast<int>(content_.rowids.size()); }
    // A line as its product reads now (read where it lies).
    CartItem item(int line) const;
    std::int64_t currencyOf(int line) const {
        return content_.currencies[content_.currencyOf[std::size_t(line)]];
    }
    double quantity(int line) const;
    double available(int line) const { return content_.available[std::size_t(line)]; }
    // The line's barcode as it is compared (normalizedBarcode).
    QString barcode(int line) const;
    bool isActive(int line) const { return quantity(line) > 0; }
    // The line of a product; -1 when the cart has none.
    int lineOf(std::int64_t productId) const;
    // The line of a product's rowid; -1 when the cart has none.
    int lineOfRowid(std::int64_t rowid) const;
    // The line of the product with this barcode (compared normalised); -1
    // when none has it. An empty code matches nothing.
    int lineOfBarcode(const QString& code) const;
    // The lines that are active, in line order.
    std::vector<int> activeLines() const;
    // Where the lines are read; null before the first content.
    CartCatalogue* catalogue() const { return catalogue_.get(); }

    void setQuantity(int line, double quantity);
    void setAvailable(int line, double available);

private:
    struct Block {
        std::vector<CartItem> items;
        std::vector<QByteArray> barcodes;  // as stored
        std::uint64_t used = 0;
    };
    const Block& block(int line) const;

    CartContent content_;
    std::unique_ptr<CartCatalogue> catalogue_;
    // The lines with a quantity, each with its row as it was when it got
    // one: the cart's rules, its footer and its sale read them often, and
    // they may lie anywhere in the catalogue.
    struct Chosen {
        double quantity = 0;
        CartItem item;
    };
    std::map<int, Chosen> quantities_;
    mutable std::unordered_map<int, Block> blocks_;
    mutable std::uint64_t clock_ = 0;
    QString pictureBase_;
    std::vector<StoreCurrencyMapping> currencies_;
};

// Which lines the selling screen shows: every line, the lines of a
// currency, the lines of a category (and the cart's currency), or the lines
// whose name or short description contains a text (letter case kept). A
// quantity change never moves a line.
//
// The lines of a search come a page at a time, from the database's text
// index, as the views scroll (canFetchMore and fetchMore); the others are a
// list of line numbers, or no list at all while every line is shown.
class CartFilterModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    struct Criteria {
        enum Kind { All, Currency, Category, Search } kind = All;
        std::optional<std::int64_t> currency;
        std::int64_t category = 0;
        QString text;
    };
    // Lines a search adds at a time, and the most of the window's time one
    // step of a search takes before it goes on in the next turn.
    static constexpr int kPage = 200;
    static constexpr int kSliceMs = 6;

    explicit CartFilterModel(CartModel* cart, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;
    int count() const { return rowCount(); }
    // Every field of one shown row by name; empty outside the rows.
    Q_INVOKABLE QVariantMap get(int row) const;
    // The line of a shown row; -1 outside the rows.
    int sourceRow(int row) const;
    // The shown row of a line; -1 when it is not (yet) shown.
    int shownRow(int line) const;
    // Whether the criteria show this line (whether or not its page came yet).
    bool accepts(int line) const;

    void setCriteria(Criteria criteria);
    const Criteria& criteria() const { return criteria_; }

Q_SIGNALS:
    void countChanged();

private:
    bool showsEveryLine() const;
    // Lines of the search after those shown: at least `atLeast` of them, up
    // to the end, or what a slice of the window's time finds.
    std::vector<int> nextMatches(int atLeast);
    // Goes on with a search whose first page is not full, on a later turn
    // of the event loop (the window stays free between the slices).
    void continueLater();
    void refilter();
    void passChanges(const QModelIndex& first, const QModelIndex& last, const QList<int>& roles);

    CartModel* cart_;
    Criteria criteria_;
    std::vector<int> shown_;  // ascending; unused while every line is shown
    // Under a category filter: the category's lines, ascending.
    std::vector<int> inCategory_;
    // A search not read to its end: the rowid its next page starts after.
    std::optional<std::int64_t> searchAfter_;
    // Rowids read at a time where the products are read in order: grown or
    // shrunk so that one read takes about a quarter of a slice.
    std::int64_t span_ = 4096;
    bool fetching_ = false;  // a page asked for and not added yet
};

// A barcode as it is compared: Arabic-Indic and Extended Arabic-Indic digits
// as 0-9, letters in upper case (a scanner's letters arrive in either case),
// surrounding blanks dropped.
QString normalizedBarcode(const QString& code);

// A number as the selling screen writes it: a decimal with at least one
// fractional digit (5.0, 2.5).
QString decimalText(double value);

}  // namespace zeltra
