/*
 * Presents the catalogue as cart lines without holding all of it in memory, and filters those
 * lines for the views. CartContent keeps small arrays by line (rowid, currency number, available
 * quantity), while names, prices and barcodes are read from the database in cached blocks. The
 * rowids must ascend: the lookups by product, barcode, category and text end in a binary search
 * over them, and the block reader merges along them. CartFilterModel maps its rows to lines
 * through the ascending list shown_, or directly when nothing is filtered out, and rebuilds that
 * list whenever the cart is reset.
 */
#include "pos/CartModel.h"

#include "api/ErpDtos.h"
#include "db/OpenDatabase.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cmath>

namespace zeltra {

namespace {

const std::vector<QByteArray>& cartFields() {
    // Static, so the list is built on the first call and the returned reference stays valid.
    static const std::vector<QByteArray> names{
        "productId", "name",     "shortDescription", "picture",   "price",  "currencyId",
        "availableQuantity", "quantity", "active",   "priceText", "pending"};
    return names;
}

// data() subtracts the same base to get the field back, so the two must change together.
int role(CartModel::Field f) {
    return RowListModelBase::kFirstRole + static_cast<int>(f);
}

// Lines read from the database at a time, and blocks of them kept.
constexpr int kBlockLines = 64;
// With 64 lines to a block, at most 4096 lines are cached.
constexpr std::size_t kBlocksKept = 64;

// The character a barcode is compared with: 0 when it stays as it is.
char16_t barcodeFold(QChar c) {
    const char16_t u = c.unicode();
    // An ASCII capital, digit or sign gives 0, meaning unchanged, so callers can tell a code that
    // needs no rewriting.
    if (u < 0x80) return u >= u'a' && u <= u'z' ? char16_t(u - u'a' + u'A') : 0;
    // The two digit ranges used with Arabic script become ASCII digits: U+0663 and U+06F3 both
    // give '0' + 3 = '3'.
    if (u >= 0x0660 && u <= 0x0669) return char16_t(u'0' + (u - 0x0660));
    if (u >= 0x06F0 && u <= 0x06F9) return char16_t(u'0' + (u - 0x06F0));
    return c.isLower() ? c.toUpper().unicode() : 0;
}

}  // namespace

QString decimalText(double value) {
    // Whole numbers get one decimal, so 5 becomes "5.0" while 2.5 stays "2.5". The finite test and
    // the bound keep the cast to an integer within range; 1e15 and above take the general format
    // below.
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
    // The offset is computed before the first write, because writing through out[i] may detach the
    // string and leave the iterator pointing into the old text. As an example, " ab-12 " ends as
    // "AB-12".
    for (qsizetype i = first - out.cbegin(); i < out.size(); ++i)
        if (const char16_t f = barcodeFold(out[i])) out[i] = QChar(f);
    return out;
}

std::vector<double> CartContent::availableOf(const std::vector<CartLineKey>& lines,
                                             const std::vector<ProductQuantity>& quantities,
                                             std::int64_t warehouseId) {
    // (product id, line), sorted: every line of a product listed twice has
    // what is on hand. Sorted arrays and binary searches: hash maps of a
    // catalogue's nodes cost more than the rest.
    std::vector<std::pair<std::int64_t, int>> byProduct;
    byProduct.reserve(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i)
        byProduct.emplace_back(lines[i].id, static_cast<int>(i));
    std::sort(byProduct.begin(), byProduct.end());
    std::vector<double> out(lines.size(), 0.0);
    for (const auto& q : quantities) {
        if (q.warehouseId != warehouseId) continue;
        // Line numbers start at 0, so the pair with -1 sorts before the product's first line. For
        // lines of products 7, 9, 7 and stocks of 3 and 2 for product 7, the result is 5, 0, 5:
        // stocks add up, and a product without any keeps 0.
        auto it = std::lower_bound(byProduct.begin(), byProduct.end(),
                                   std::pair<std::int64_t, int>(q.productId, -1));
        for (; it != byProduct.end() && it->first == q.productId; ++it)
            out[std::size_t(it->second)] += q.quantity;
    }
    return out;
}

CartContent CartContent::build(const CartCatalogue::Keys& keys) {
    CartContent out;
    const std::size_t n = keys.lines.size();
    out.rowids.reserve(n);
    out.currencyOf.reserve(n);
    for (const auto& k : keys.lines) {
        out.rowids.push_back(k.rowid);
        // Each line stores a 16-bit position in the list of distinct currencies instead of the id:
        // currencies 1, 1, 5 give the list {1, 5} and the numbers 0, 0, 1. The linear search
        // relies on that list being short.
        auto it = std::find(out.currencies.begin(), out.currencies.end(), k.currencyId);
        if (it == out.currencies.end()) it = out.currencies.insert(it, k.currencyId);
        out.currencyOf.push_back(static_cast<std::uint16_t>(it - out.currencies.begin()));
    }
    // The zeros are placeholders until setAvailableAll brings the real amounts; until then data()
    // reports the lines as pending.
    out.quantitiesKnown = false;
    out.available.assign(n, 0.0);
    for (const auto& [line, stored] : keys.unusualBarcodes) {
        const QByteArray code = normalizedBarcode(QString::fromUtf8(stored)).toUtf8();
        // A code that is empty after normalizing is left out, matching lineOfBarcode, which finds
        // nothing for an empty code.
        if (!code.isEmpty()) out.unusualBarcodes.emplace_back(code, line);
    }
    // Sorted by code, then line, so that lineOfBarcode can search by halves and meets the lowest
    // line of a repeated code first.
    std::sort(out.unusualBarcodes.begin(), out.unusualBarcodes.end());
    return out;
}

CartModel::CartModel(QObject* parent) : RowListModelBase(cartFields(), parent) {}

CartModel::~CartModel() = default;

int CartModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : size();
}

QVariant CartModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const int line = index.row();
    const Field field = role == Qt::DisplayRole ? Name : static_cast<Field>(role - kFirstRole);
    // These fields are answered from memory. They come first because item() below may have to read
    // a whole block from the database.
    switch (field) {
        case AvailableQuantity:
            return available(line);
        case Quantity:
            return quantity(line);
        case Active:
            return isActive(line);
        case Pending:
            return !content_.quantitiesKnown;
        case CurrencyId:
            return QVariant::fromValue<qlonglong>(currencyOf(line));
        default:
            break;
    }
    const CartItem it = item(line);
    switch (field) {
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
        case PriceText:
            return moneyText(it.price, currencyFormat(currencyOf(line)));
        default:
            return {};
    }
}

void CartModel::setContent(CartContent content) {
    reset([&] {
        // Blocks and chosen quantities are keyed by line number, and the new content gives those
        // numbers other products, so neither may survive.
        blocks_.clear();
        quantities_.clear();
        // The catalogue is kept while store and language stay the same. The comparison needs the
        // old content, so it has to come before the move below.
        if (!catalogue_ || content.storeId != content_.storeId ||
            content.language != content_.language)
            catalogue_ = std::make_unique<CartCatalogue>(OpenDatabase::shared(), content.storeId,
                                                         content.language);
        content_ = std::move(content);
    });
}

void CartModel::setAvailableAll(std::vector<double> available) {
    // An array of another length cannot be matched to the present lines, so it is ignored and the
    // old amounts stay.
    if (available.size() != content_.available.size()) return;
    content_.available = std::move(available);
    const bool wasKnown = content_.quantitiesKnown;
    content_.quantitiesKnown = true;
    // With no lines, index(size() - 1) would be an invalid index; the amounts still count as
    // known.
    if (size() == 0) return;
    QList<int> roles{role(AvailableQuantity)};
    if (!wasKnown) roles.push_back(role(Pending));
    Q_EMIT dataChanged(index(0), index(size() - 1), roles);
}

const CartModel::Block& CartModel::block(int line) const {
    const int b = line / kBlockLines;
    auto found = blocks_.find(b);
    if (found != blocks_.end()) {
        found->second.used = ++clock_;
        return found->second;
    }
    if (blocks_.size() >= kBlocksKept) {
        // The clock grows with each use, so the smallest stamp marks the block unused for longest.
        auto oldest = std::min_element(blocks_.begin(), blocks_.end(), [](const auto& a, const auto& c) {
            return a.second.used < c.second.used;
        });
        blocks_.erase(oldest);
    }
    const int first = b * kBlockLines;
    const int last = std::min(size(), first + kBlockLines) - 1;
    Block fresh;
    fresh.items.resize(std::size_t(last - first + 1));
    fresh.barcodes.resize(fresh.items.size());
    if (catalogue_) {
        // The rows of the range come in rowid order, as the lines do; a row
        // gone since the cart opened leaves its line empty.
        std::size_t k = 0;
        for (auto& row : catalogue_->rows(content_.rowids[std::size_t(first)],
                                          content_.rowids[std::size_t(last)])) {
            while (k < fresh.items.size() && content_.rowids[std::size_t(first) + k] < row.rowid)
                ++k;
            if (k == fresh.items.size()) break;
            if (content_.rowids[std::size_t(first) + k] != row.rowid) continue;
            CartItem& it = fresh.items[k];
            it.id = row.id;
            it.name = std::move(row.name);
            it.shortDescription = std::move(row.shortDescription);
            it.picturePath = std::move(row.picturePath);
            it.price = row.price;
            it.currencyId = row.currencyId;
            fresh.barcodes[k] = std::move(row.barcode);
        }
    }
    fresh.used = ++clock_;
    return blocks_.emplace(b, std::move(fresh)).first->second;
}

CartItem CartModel::item(int line) const {
    // A line with a chosen quantity answers from the copy taken when it was chosen, so it keeps
    // its name and price even if the database row changes or disappears.
    if (const auto chosen = quantities_.find(line); chosen != quantities_.end())
        return chosen->second.item;
    CartItem it = block(line).items[std::size_t(line % kBlockLines)];
    it.currencyId = currencyOf(line);  // the currency the cart's rules go by
    return it;
}

QString CartModel::barcode(int line) const {
    return normalizedBarcode(
        QString::fromUtf8(block(line).barcodes[std::size_t(line % kBlockLines)]));
}

double CartModel::quantity(int line) const {
    const auto it = quantities_.find(line);
    return it == quantities_.end() ? 0.0 : it->second.quantity;
}

int CartModel::lineOfRowid(std::int64_t rowid) const {
    const auto& r = content_.rowids;
    const auto it = std::lower_bound(r.begin(), r.end(), rowid);
    return it != r.end() && *it == rowid ? static_cast<int>(it - r.begin()) : -1;
}

int CartModel::lineOf(std::int64_t productId) const {
    if (!catalogue_ || size() == 0) return -1;
    // The product's first line: a product listed twice has its first.
    for (const std::int64_t rowid : catalogue_->rowidsOfProduct(productId))
        if (const int line = lineOfRowid(rowid); line >= 0) return line;
    return -1;
}

int CartModel::lineOfBarcode(const QString& code) const {
    const QString key = normalizedBarcode(code);
    if (key.isEmpty() || !catalogue_) return -1;
    const auto& unusual = content_.unusualBarcodes;
    // Lines with unusual codes are refused as index hits, because the index compares their stored
    // text without the full folding; the sorted list below decides about them.
    const auto isUnusual = [&](int line) {
        return std::any_of(unusual.begin(), unusual.end(),
                           [line](const auto& u) { return u.second == line; });
    };
    int found = -1;
    // The database's index compares codes folded as ASCII; the few codes it
    // cannot are compared here.
    for (const std::int64_t rowid : catalogue_->rowidsOfBarcode(key))
        if (const int line = lineOfRowid(rowid); line >= 0 && !isUnusual(line)) {
            found = line;
            break;
        }
    const QByteArray utf8 = key.toUtf8();
    // The line -1 places the search before the first entry with this code. When both sources have
    // a match the lower line wins: 40 from the index and 12 from the list give 12.
    const auto it = std::lower_bound(unusual.begin(), unusual.end(), std::pair(utf8, -1));
    if (it != unusual.end() && it->first == utf8 && (found < 0 || it->second < found))
        found = it->second;
    return found;
}

std::vector<int> CartModel::activeLines() const {
    std::vector<int> out;
    // A negative quantity stays in the map but does not make its line active.
    for (const auto& [line, chosen] : quantities_)
        if (chosen.quantity > 0) out.push_back(line);
    return out;
}

void CartModel::setQuantity(int line, double quantity) {
    if (line < 0 || line >= size()) return;
    // Zero removes the entry together with its copy of the item. The first other quantity copies
    // the item as it is now; later ones change the amount and keep that copy.
    if (quantity == 0)
        quantities_.erase(line);
    else if (auto it = quantities_.find(line); it != quantities_.end())
        it->second.quantity = quantity;
    else
        quantities_.emplace(line, Chosen{quantity, item(line)});
    Q_EMIT dataChanged(index(line), index(line), {role(Quantity), role(Active)});
}

void CartModel::setAvailable(int line, double available) {
    if (line < 0 || line >= size()) return;
    // quantitiesKnown is left alone, so correcting one line does not end the pending state of the
    // others.
    content_.available[std::size_t(line)] = available;
    Q_EMIT dataChanged(index(line), index(line), {role(AvailableQuantity)});
}

CartFilterModel::CartFilterModel(CartModel* cart, QObject* parent)
    : QAbstractListModel(parent), cart_(cart) {
    // New content: a category filter's lines are those of the new content.
    connect(cart, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        // Runs before the reset, so the refilter that follows it no longer uses the old line
        // numbers. Currency and search criteria are plain values and carry over.
        if (criteria_.kind == Criteria::Category) criteria_ = {};
    });
    connect(cart, &QAbstractItemModel::modelReset, this, &CartFilterModel::refilter);
    connect(cart, &QAbstractItemModel::dataChanged, this, &CartFilterModel::passChanges);
    refilter();
}

bool CartFilterModel::showsEveryLine() const {
    // In these cases shown_ stays empty and a row number is the line number, which spares a list
    // as long as the cart. rowCount, sourceRow, shownRow and refilter all branch on this test and
    // must agree.
    return criteria_.kind == Criteria::All ||
           (criteria_.kind == Criteria::Search && criteria_.text.isEmpty()) ||
           (criteria_.kind == Criteria::Currency && !criteria_.currency);
}

int CartFilterModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid()) return 0;
    return showsEveryLine() ? cart_->size() : static_cast<int>(shown_.size());
}

QVariant CartFilterModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    return cart_->data(cart_->index(sourceRow(index.row())), role);
}

QHash<int, QByteArray> CartFilterModel::roleNames() const {
    return cart_->roleNames();
}

QVariantMap CartFilterModel::get(int row) const {
    return cart_->get(sourceRow(row));
}

int CartFilterModel::sourceRow(int row) const {
    if (row < 0 || row >= rowCount()) return -1;
    return showsEveryLine() ? row : shown_[std::size_t(row)];
}

int CartFilterModel::shownRow(int line) const {
    if (line < 0 || line >= cart_->size()) return -1;
    if (showsEveryLine()) return line;
    const auto it = std::lower_bound(shown_.begin(), shown_.end(), line);
    return it != shown_.end() && *it == line ? static_cast<int>(it - shown_.begin()) : -1;
}

bool CartFilterModel::accepts(int line) const {
    if (line < 0 || line >= cart_->size()) return false;
    const auto inCurrency = [&] {
        return !criteria_.currency || cart_->currencyOf(line) == *criteria_.currency;
    };
    switch (criteria_.kind) {
        case Criteria::All:
            return true;
        case Criteria::Currency:
            return inCurrency();
        case Criteria::Category:
            return std::binary_search(inCategory_.begin(), inCategory_.end(), line) &&
                   inCurrency();
        case Criteria::Search: {
            if (criteria_.text.isEmpty()) return true;
            // The match is case-sensitive and looks at the whole short description, not just the
            // 20 characters data() returns.
            const CartItem it = cart_->item(line);
            return it.name.contains(criteria_.text) || it.shortDescription.contains(criteria_.text);
        }
    }
    return false;
}

void CartFilterModel::setCriteria(Criteria criteria) {
    // The same criteria again (the cart settling after a change): the views
    // keep their place.
    if (criteria.kind == criteria_.kind && criteria.currency == criteria_.currency &&
        criteria.category == criteria_.category && criteria.text == criteria_.text &&
        criteria.kind != Criteria::Category)
        return;
    criteria_ = std::move(criteria);
    inCategory_.clear();
    if (criteria_.kind == Criteria::Category && cart_->catalogue()) {
        for (const std::int64_t rowid : cart_->catalogue()->rowidsOfCategory(criteria_.category))
            if (const int line = cart_->lineOfRowid(rowid); line >= 0) inCategory_.push_back(line);
        // accepts() searches this list by halves and refilter() copies its order into shown_, so
        // it has to ascend. std::unique removes neighbouring duplicates and therefore needs the
        // sort first.
        std::sort(inCategory_.begin(), inCategory_.end());
        inCategory_.erase(std::unique(inCategory_.begin(), inCategory_.end()), inCategory_.end());
    }
    refilter();
}

std::vector<int> CartFilterModel::nextMatches(int atLeast) {
    std::vector<int> out;
    CartCatalogue* catalogue = cart_->catalogue();
    if (!catalogue || cart_->size() == 0) {
        searchAfter_.reset();
        return out;
    }
    const std::int64_t lastRowid = cart_->content().rowids.back();
    QElapsedTimer slice;
    slice.start();
    // searchAfter_ is the rowid to go on from, and empty once the search is over. The loop also
    // stops when its time is used up, so a short or even empty result does not mean the end;
    // callers must look at searchAfter_. The time is checked between reads, not during one.
    while (searchAfter_ && static_cast<int>(out.size()) < atLeast && slice.elapsed() < kSliceMs) {
        std::optional<std::int64_t> last;
        QElapsedTimer read;
        read.start();
        // The index may offer more than the text (and products of other
        // stores): each hit is checked as the line shows it.
        const auto hits =
            catalogue->textHits(criteria_.text, *searchAfter_, lastRowid, kPage, last, span_);
        const qint64 took = read.nsecsElapsed();
        // The span of the next read follows the time this one took: over a quarter of the slice
        // halves it, under a sixteenth doubles it. The limits are 256 and 1048576, so a slow read
        // with a span of 400 goes to 256, not 200.
        if (took * 4 > kSliceMs * 1000000LL)
            span_ = std::max<std::int64_t>(256, span_ / 2);
        else if (took * 16 < kSliceMs * 1000000LL)
            span_ = std::min<std::int64_t>(1 << 20, span_ * 2);
        for (const auto& hit : hits) {
            const int line = cart_->lineOfRowid(hit.rowid);
            if (line >= 0 && (hit.name.contains(criteria_.text) ||
                              hit.shortDescription.contains(criteria_.text)))
                out.push_back(line);
        }
        // When the read leaves no rowid to go on from, this empties searchAfter_ and ends both the
        // loop and the search.
        searchAfter_ = last;
    }
    return out;
}

void CartFilterModel::continueLater() {
    // Goes on unasked until one page of rows is there, since a time slice may have ended with few
    // matches or none. After that, further pages wait for a view to call fetchMore.
    if (!searchAfter_ || fetching_ || rowCount() >= kPage) return;
    fetchMore({});
}

void CartFilterModel::refilter() {
    const int before = rowCount();
    beginResetModel();
    shown_.clear();
    searchAfter_.reset();
    if (!showsEveryLine()) {
        const int n = cart_->size();
        switch (criteria_.kind) {
            case Criteria::Currency:
            case Criteria::Category:
                if (criteria_.kind == Criteria::Category) {
                    for (const int line : inCategory_)
                        if (accepts(line)) shown_.push_back(line);
                } else {
                    // One pass over the lines' small currency numbers.
                    const auto& ids = cart_->content().currencies;
                    // The currency is set here, as showsEveryLine() already covers the case
                    // without one. One that no line uses is not in the list, and the result stays
                    // empty.
                    const auto at = std::find(ids.begin(), ids.end(), *criteria_.currency);
                    if (at != ids.end()) {
                        const auto wanted = static_cast<std::uint16_t>(at - ids.begin());
                        const auto& of = cart_->content().currencyOf;
                        shown_.reserve(std::size_t(n));
                        for (int line = 0; line < n; ++line)
                            if (of[std::size_t(line)] == wanted) shown_.push_back(line);
                    }
                }
                break;
            case Criteria::Search:
                if (n > 0) {
                    searchAfter_ = 0;  // rowids start at 1
                    shown_ = nextMatches(kPage);
                }
                break;
            case Criteria::All:
                break;
        }
    }
    endResetModel();
    if (rowCount() != before) Q_EMIT countChanged();
    continueLater();
}

bool CartFilterModel::canFetchMore(const QModelIndex& parent) const {
    return !parent.isValid() && searchAfter_.has_value();
}

void CartFilterModel::fetchMore(const QModelIndex& parent) {
    // While one page is queued further requests are ignored, so repeated calls from a view don't
    // pile up.
    if (!canFetchMore(parent) || fetching_) return;
    // The page is added on the next turn of the event loop: a view asks
    // while it lays out (and a model's watchers while they check it), and
    // rows inserted there and then would change the model under them.
    fetching_ = true;
    // Passing this as the context drops the queued call if the model is destroyed first.
    QMetaObject::invokeMethod(
        this,
        [this] {
            fetching_ = false;
            // A refilter may have run since the call was queued. If it left no search, nothing is
            // to be added; otherwise the page continues the new search, because nextMatches reads
            // the current criteria and position.
            if (!searchAfter_) return;
            std::vector<int> more = nextMatches(kPage);
            // An empty page must not be announced, as the last row would come before the first.
            if (!more.empty()) {
                const int first = rowCount();
                beginInsertRows({}, first, first + static_cast<int>(more.size()) - 1);
                shown_.insert(shown_.end(), more.begin(), more.end());
                endInsertRows();
                Q_EMIT countChanged();
            }
            continueLater();
        },
        Qt::QueuedConnection);
}

void CartFilterModel::passChanges(const QModelIndex& first, const QModelIndex& last,
                                  const QList<int>& roles) {
    // Only quantities change after the content is set: a line keeps its
    // place. A change of every line goes to the views as one range.
    if (first.row() == 0 && last.row() == cart_->size() - 1) {
        if (rowCount() > 0) Q_EMIT dataChanged(index(0), index(rowCount() - 1), roles);
        return;
    }
    for (int i = first.row(); i <= last.row(); ++i)
        if (const int row = shownRow(i); row >= 0) Q_EMIT dataChanged(index(row), index(row), roles);
}

}  // namespace zeltra
