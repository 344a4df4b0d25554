#include "pos/CartModel.h"

#include "api/ErpDtos.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace zeltra {

namespace {

const std::vector<QByteArray>& cartFields() {
    static const std::vector<QByteArray> names{"productId",         "name",     "shortDescription",
                                               "picture",           "price",    "currencyId",
                                               "availableQuantity", "quantity", "active",
                                               "priceText"};
    return names;
}

int role(CartModel::Field f) {
    return RowListModelBase::kFirstRole + static_cast<int>(f);
}

// The character a barcode is compared with: 0 when it stays as it is.
char16_t barcodeFold(QChar c) {
    const char16_t u = c.unicode();
    if (u < 0x80) return u >= u'a' && u <= u'z' ? char16_t(u - u'a' + u'A') : 0;
    if (u >= 0x0660 && u <= 0x0669) return char16_t(u'0' + (u - 0x0660));
    if (u >= 0x06F0 && u <= 0x06F9) return char16_t(u'0' + (u - 0x06F0));
    return c.isLower() ? c.toUpper().unicode() : 0;
}

// A stored code that normalizedBarcode would leave as it is: plain ASCII
// without small letters or surrounding blanks (nearly every code).
bool isNormalizedBarcode(QByteArrayView code) {
    if (code.isEmpty()) return true;
    if (static_cast<unsigned char>(code.front()) <= ' ' ||
        static_cast<unsigned char>(code.back()) <= ' ')
        return false;
    return std::none_of(code.begin(), code.end(), [](char c) {
        return static_cast<unsigned char>(c) >= 0x80 || (c >= 'a' && c <= 'z');
    });
}

// A line's code as it is ordered and compared (bytes).
std::string_view codeOf(const PackedTexts& codes, int line) {
    const QByteArrayView code = codes.at(std::size_t(line));
    return {code.data(), std::size_t(code.size())};
}

// The cart's indexes: (key, line) sorted by key, each key once, at its
// first line.
template <class Key>
void sortIndex(std::vector<std::pair<Key, int>>& index) {
    const auto byKey = [](const auto& a, const auto& b) { return a.first < b.first; };
    std::stable_sort(index.begin(), index.end(), byKey);
    index.erase(std::unique(index.begin(), index.end(),
                            [](const auto& a, const auto& b) { return a.first == b.first; }),
                index.end());
}

// The line of a key; -1 when the index has none.
template <class Key>
int findInIndex(const std::vector<std::pair<Key, int>>& index, const Key& key) {
    const auto it =
        std::lower_bound(index.begin(), index.end(), key,
                         [](const auto& entry, const Key& k) { return entry.first < k; });
    return it != index.end() && it->first == key ? it->second : -1;
}

}  // namespace

QString decimalText(double value) {
    if (std::isfinite(value) && value == std::floor(value) && std::abs(value) < 1e15)
        return QString::number(static_cast<qlonglong>(value)) + QStringLiteral(".0");
    return QString::number(value, 'g', 15);
}

QString normalizedBarcode(const QString& code) {
    QString out = code.trimmed();
    // Most stored codes are already plain: they keep sharing their text.
    const auto first =
        std::find_if(out.cbegin(), out.cend(), [](QChar c) { return barcodeFold(c) != 0; });
    if (first == out.cend()) return out;
    for (qsizetype i = first - out.cbegin(); i < out.size(); ++i)
        if (const char16_t f = barcodeFold(out[i])) out[i] = QChar(f);
    return out;
}

CartContent CartContent::build(CartProducts products,
                               const std::vector<ProductQuantity>& quantities,
                               std::int64_t warehouseId) {
    // Sorted arrays and binary searches: hash maps of 100,000 nodes cost
    // more than the rest of the build.
    CartContent out;
    const std::size_t n = products.products.size();
    out.byProduct.reserve(n);
    for (std::size_t i = 0; i < n; ++i)
        out.byProduct.emplace_back(products.products[i].id, static_cast<int>(i));
    sortIndex(out.byProduct);
    auto lineOf = [&](std::int64_t id) { return findInIndex(out.byProduct, id); };

    out.available.assign(n, 0.0);
    for (const auto& q : quantities)
        if (q.warehouseId == warehouseId)
            if (const int line = lineOf(q.productId); line >= 0)
                out.available[std::size_t(line)] += q.quantity;
    // Every line of a product listed twice has what is on hand.
    for (std::size_t i = 0; i < n; ++i)
        if (const int first = lineOf(products.products[i].id); first != static_cast<int>(i))
            out.available[i] = out.available[std::size_t(first)];

    out.items = std::move(products.products);
    // A scanned code finds its line without asking the database. The codes
    // are kept in the form they are compared in, packed, and the index is
    // only the lines with a code, in the order of their codes (the first
    // line of a code first): a text per line would cost megabytes.
    out.barcodes.reserve(n, products.barcodes.byteCount());
    out.byBarcode.reserve(n);
    for (std::size_t i = 0; i < n && i < products.barcodes.size(); ++i) {
        const QByteArrayView stored = products.barcodes.at(i);
        if (isNormalizedBarcode(stored))
            out.barcodes.append(stored);
        else
            out.barcodes.append(normalizedBarcode(QString::fromUtf8(stored)).toUtf8());
        if (!out.barcodes.at(i).isEmpty()) out.byBarcode.push_back(static_cast<int>(i));
    }
    while (out.barcodes.size() < n) out.barcodes.append({});
    out.barcodes.squeeze();
    out.byBarcode.shrink_to_fit();
    std::stable_sort(out.byBarcode.begin(), out.byBarcode.end(), [&](int a, int b) {
        return codeOf(out.barcodes, a) < codeOf(out.barcodes, b);
    });
    for (const auto& link : products.productCategories)
        if (const int line = lineOf(link.Id); line >= 0)
            out.categoryLines.emplace_back(link.CategoryId, line);
    std::sort(out.categoryLines.begin(), out.categoryLines.end());
    out.categoryLines.erase(std::unique(out.categoryLines.begin(), out.categoryLines.end()),
                            out.categoryLines.end());
    out.categories.reserve(products.categories.size());
    for (const auto& c : products.categories) out.categories.push_back({c.Id, c.Name});
    return out;
}

CartModel::CartModel(QObject* parent) : RowListModelBase(cartFields(), parent) {}

int CartModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : size();
}

QVariant CartModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const int line = index.row();
    const CartItem& it = item(line);
    switch (role == Qt::DisplayRole ? Name : static_cast<Field>(role - kFirstRole)) {
        case ProductId:
            return QVariant::fromValue<qlonglong>(it.id);
        case Name:
            return it.name;
        case ShortDescription:
            return it.shortDescription.left(20);
        case Picture:
            return it.picturePath.isEmpty() ? QString() : pictureBase_ + it.picturePath;
        case Price:
            return it.price;
        case CurrencyId:
            return QVariant::fromValue<qlonglong>(it.currencyId);
        case AvailableQuantity:
            return available(line);
        case Quantity:
            return quantity(line);
        case Active:
            return isActive(line);
        case PriceText:
            return moneyText(it.price, currencyFormat(it.currencyId));
    }
    return {};
}

void CartModel::setContent(CartContent content) {
    reset([&] {
        content_ = std::move(content);
        quantities_.assign(content_.items.size(), 0.0);
    });
}

int CartModel::lineOf(std::int64_t productId) const {
    return findInIndex(content_.byProduct, productId);
}

int CartModel::lineOfBarcode(const QString& code) const {
    const QByteArray utf8 = normalizedBarcode(code).toUtf8();
    const std::string_view key(utf8.constData(), std::size_t(utf8.size()));
    if (key.empty()) return -1;
    const auto& index = content_.byBarcode;
    const auto it = std::lower_bound(index.begin(), index.end(), key, [&](int line, std::string_view k) {
        return codeOf(content_.barcodes, line) < k;
    });
    return it != index.end() && codeOf(content_.barcodes, *it) == key ? *it : -1;
}

std::vector<int> CartModel::activeLines() const {
    std::vector<int> out;
    for (int i = 0; i < size(); ++i)
        if (isActive(i)) out.push_back(i);
    return out;
}

void CartModel::setQuantity(int line, double quantity) {
    if (line < 0 || line >= size()) return;
    quantities_[std::size_t(line)] = quantity;
    Q_EMIT dataChanged(index(line), index(line), {role(Quantity), role(Active)});
}

void CartModel::setAvailable(int line, double available) {
    if (line < 0 || line >= size()) return;
    content_.available[std::size_t(line)] = available;
    Q_EMIT dataChanged(index(line), index(line), {role(AvailableQuantity)});
}

CartFilterModel::CartFilterModel(CartModel* cart, QObject* parent)
    : RowFilterModelBase(cart, parent), cart_(cart) {
    // New content: a category filter's lines are those of the new content.
    connect(cart, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        if (criteria_.kind == Criteria::Category) criteria_ = {};
    });
}

void CartFilterModel::setCriteria(Criteria criteria) {
    if (criteria.kind == Criteria::Search && criteria_.kind == Criteria::Search) {
        criteria_ = std::move(criteria);
        setText(criteria_.text);  // a longer text narrows what is shown
        return;
    }
    criteria_ = std::move(criteria);
    inCategory_.clear();
    if (criteria_.kind == Criteria::Category) {
        inCategory_.assign(std::size_t(cart_->size()), false);
        const auto& links = cart_->content().categoryLines;
        auto it = std::lower_bound(links.begin(), links.end(),
                                   std::pair<std::int64_t, int>(criteria_.category, -1));
        for (; it != links.end() && it->first == criteria_.category; ++it)
            inCategory_[std::size_t(it->second)] = true;
    }
    refilterWith(criteria_.kind == Criteria::Search ? criteria_.text : QString());
}

bool CartFilterModel::showsEveryRow() const {
    return criteria_.kind == Criteria::All ||
           (criteria_.kind == Criteria::Search && criteria_.text.isEmpty()) ||
           (criteria_.kind == Criteria::Currency && !criteria_.currency);
}

bool CartFilterModel::matches(int line, const QString& text) const {
    const CartItem& it = cart_->item(line);
    switch (criteria_.kind) {
        case Criteria::All:
            return true;
        case Criteria::Currency:
            return !criteria_.currency || it.currencyId == *criteria_.currency;
        case Criteria::Category:
            return std::size_t(line) < inCategory_.size() && inCategory_[std::size_t(line)] &&
                   (!criteria_.currency || it.currencyId == *criteria_.currency);
        case Criteria::Search:
            return it.name.contains(text) || it.shortDescription.contains(text);
    }
    return false;
}

bool CartFilterModel::changeCanMoveRows(const QList<int>& roles) const {
    // Only quantities change after the content is set.
    return roles.isEmpty();
}

}  // namespace zeltra
