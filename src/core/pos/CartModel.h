#pragma once

// The cart's lines as a list model: one line for every product the store
// sells, with the quantity chosen and the quantity on hand.
//
// A line is compact (the product's id, texts, price and currency), not the
// product's records: a store may sell a whole catalogue and the cart stays
// open all day. The lines are built once, on the database thread; a quantity
// change then touches one line and sends one dataChanged, so the views keep
// their place.

#include "business/framework/RowFilterModel.h"
#include "business/framework/RowListModel.h"
#include "db/AppRepository.h"
#include "pos/Money.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace zeltra {

struct ProductQuantity;

// What a line shows of its product and its first mapping to the store.
using CartItem = ProductCartEntry;

// Everything the cart needs of the store, built off the event loop.
struct CartContent {
    std::vector<CartItem> items;
    // Per line: the quantity on hand in the point of sale's warehouse.
    std::vector<double> available;
    // (category id, line), sorted: the lines of a category are one range.
    std::vector<std::pair<std::int64_t, int>> categoryLines;
    std::vector<DropDownEntry> categories;
    // (product id, line), sorted by id; a product listed twice has its first line.
    std::vector<std::pair<std::int64_t, int>> byProduct;
    // Per line: its product's barcode as it is compared (normalizedBarcode).
    PackedTexts barcodes;
    // The lines with a barcode, in the order of their codes; of a code listed
    // twice the first line comes first.
    std::vector<int> byBarcode;

    // The lines of the store's products, in their order; the available
    // quantity sums the quantities of the product in `warehouseId`.
    static CartContent build(CartProducts products,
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
        PriceText
    };

    explicit CartModel(QObject* parent = nullptr);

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
    // A new content: the views start over; every quantity is 0.
    void setContent(CartContent content);
    const CartContent& content() const { return content_; }

    int size() const { return static_cast<int>(content_.items.size()); }
    const CartItem& item(int line) const { return content_.items[std::size_t(line)]; }
    double quantity(int line) const { return quantities_[std::size_t(line)]; }
    double available(int line) const { return content_.available[std::size_t(line)]; }
    QString barcode(int line) const {
        return QString::fromUtf8(content_.barcodes.at(std::size_t(line)));
    }
    bool isActive(int line) const { return quantity(line) > 0; }
    // The line of a product; -1 when the cart has none.
    int lineOf(std::int64_t productId) const;
    // The line of the product with this barcode (compared normalised); -1
    // when none has it. An empty code matches nothing.
    int lineOfBarcode(const QString& code) const;
    // The lines that are active, in line order.
    std::vector<int> activeLines() const;

    void setQuantity(int line, double quantity);
    void setAvailable(int line, double available);

private:
    CartContent content_;
    std::vector<double> quantities_;
    QString pictureBase_;
    std::vector<StoreCurrencyMapping> currencies_;
};

// Which lines the selling screen shows: every line, the lines of a
// currency, the lines of a category (and the cart's currency), or the lines
// whose name or short description contains a text (letter case kept). A
// quantity change never moves a line.
class CartFilterModel : public RowFilterModelBase {
    Q_OBJECT
public:
    struct Criteria {
        enum Kind { All, Currency, Category, Search } kind = All;
        std::optional<std::int64_t> currency;
        std::int64_t category = 0;
        QString text;
    };

    explicit CartFilterModel(CartModel* cart, QObject* parent = nullptr);

    void setCriteria(Criteria criteria);
    const Criteria& criteria() const { return criteria_; }

protected:
    bool matches(int line, const QString& text) const override;
    bool showsEveryRow() const override;
    bool changeCanMoveRows(const QList<int>& roles) const override;

private:
    CartModel* cart_;
    Criteria criteria_;
    // Under a category filter: whether each line belongs to the category.
    std::vector<bool> inCategory_;
};

// A barcode as it is compared: Arabic-Indic and Extended Arabic-Indic digits
// as 0-9, letters in upper case (a scanner's letters arrive in either case),
// surrounding blanks dropped.
QString normalizedBarcode(const QString& code);

// A number as the selling screen writes it: a decimal with at least one
// fractional digit (5.0, 2.5).
QString decimalText(double value);

}  // namespace zeltra
