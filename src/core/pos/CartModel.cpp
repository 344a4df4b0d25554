#include "pos/CartModel.h"

#include "api/ErpDtos.h"


#include <algorithm>
#include <cmath>

namespace zeltra {

namespace {

const std::vector<QByteArray>& cartFields() {
    static const std::vector<QByteArray> names{"productId",         "name",     "shortDescription",
                                               "picture",           "price",    "currencyId",
                                               "availableQuantity", "quantity", "active"};
    return names;
}

int role(CartModel::Field f) {
    return RowListModelBase::kFirstRole + static_cast<int>(f);
}

}  // namespace

QString decimalText(double value) {
    if (std::isfinite(value) && value == std::floor(value) && std::abs(value) < 1e15)
        return QString::number(static_cast<qlonglong>(value)) + QStringLiteral(".0");
    return QString::number(value, 'g', 15);
}

CartContent CartContent::build(CartProducts products,
                               const std::vector<ProductQuantity>& quantities,
                               std::int64_t warehouseId) {
    // Sorted arrays and binary searches: hash maps of 100,000 nodes cost
    // more than the rest of the build.
    using IdLine = std::pair<std::int64_t, int>;
    auto byId = [](const auto& a, const auto& b) { return a.first < b.first; };
    CartContent out;
    const std::size_t n = products.products.size();
    out.byProduct.reserve(n);
    for (std::size_t i = 0; i < n; ++i)
        out.byProduct.emplace_back(products.products[i].id, static_cast<int>(i));
    // A product listed twice is found at its first line.
    std::stable_sort(out.byProduct.begin(), out.byProduct.end(), byId);
    out.byProduct.erase(std::unique(out.byProduct.begin(), out.byProduct.end(),
                                    [](const IdLine& a, const IdLine& b) {
                                        return a.first == b.first;
                                    }),
                        out.byProduct.end());
    auto lineOf = [&](std::int64_t id) {
        const auto it = std::lower_bound(out.byProduct.begin(), out.byProduct.end(),
                                         IdLine(id, -1), byId);
        return it != out.byProduct.end() && it->first == id ? it->second : -1;
    };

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
    const auto it =
        std::lower_bound(content_.byProduct.begin(), content_.byProduct.end(), productId,
                         [](const auto& entry, std::int64_t id) { return entry.first < id; });
    return it != content_.byProduct.end() && it->first == productId ? it->second : -1;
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
