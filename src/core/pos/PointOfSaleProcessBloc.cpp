#include "pos/PointOfSaleProcessBloc.h"

#include "api/ApiRestClient.h"
#include "business/framework/DatabaseWork.h"
#include "business/framework/EditorFields.h"
#include "db/CurrentSession.h"
#include "db/OpenDatabase.h"
#include "db/QuantityCache.h"
#include "foundation/Contexts.h"
#include "foundation/Engine.h"
#include "foundation/Error.h"
#include "foundation/Profile.h"
#include "foundation/Toast.h"
#include "i18n/Messages.h"

#include <QDateTime>
#include <QDebug>
#include <QHash>
#include <QPointer>
#include <QUuid>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <iterator>
#include <memory>

namespace zeltra {

namespace {

std::int64_t currentStore() {
    return Engine::get<IStoreContext>()->storeId();
}

// The walk-in customers: no account, no balance.
bool isWalkIn(std::int64_t customer) {
    return customer == 2 || customer == 3;
}

// A cart left unsold: its quantities by product and its customer.
struct KeptCart {
    std::vector<std::pair<std::int64_t, double>> lines;
    std::int64_t customer = 0;
};

// The carts left unsold while the program runs, by user and point of sale.
QHash<QString, KeptCart>& keptCarts() {
    static QHash<QString, KeptCart> carts;
    return carts;
}

QString keptKey(const QString& guid) {
    return QString::number(currentUser().UserId) + QLatin1Char('/') + guid;
}

// The stand-in value of a customer made here that has no server id yet: a
// negative number, the same for the customer while the program runs.
std::int64_t standInFor(const QString& customerGuid) {
    static QHash<QString, std::int64_t> values;
    const auto it = values.constFind(customerGuid);
    if (it != values.cend()) return *it;
    const std::int64_t value = -(static_cast<std::int64_t>(values.size()) + 1);
    values.insert(customerGuid, value);
    return value;
}

}  // namespace

PointOfSaleProcessBloc::PointOfSaleProcessBloc(QObject* parent) : Bloc(parent) {
    expose(productsList, &PointOfSaleProcessBloc::stateChanged);
    expose(customerItems, &PointOfSaleProcessBloc::customerItemsChanged);
    expose(categoriesList, &PointOfSaleProcessBloc::categoriesListChanged);
    expose(selectedCustomer, &PointOfSaleProcessBloc::selectedCustomerChanged);
    expose(selectedCategory, &PointOfSaleProcessBloc::selectedCategoryChanged);
    expose(currency, &PointOfSaleProcessBloc::currencyChanged);
    expose(searchText, &PointOfSaleProcessBloc::searchTextChanged);
    own(modelState);
    own(warehouseId);
    lines.setPictureBase(AppSettings::load().erpBaseUrl + QStringLiteral("/ERP"));
    connect(&shown, &QAbstractItemModel::modelReset, this, &PointOfSaleProcessBloc::recount);
    connect(&SaleEvents::instance(), &SaleEvents::saleAccepted, this,
            &PointOfSaleProcessBloc::saleTaken);
    // Another selling screen of the same point of sale changed the cart.
    connect(&SaleEvents::instance(), &SaleEvents::cartChanged, this,
            [this](const QString& key, const QObject* by) {
                if (by != this && !guid_.isEmpty() && state().isSuccess() &&
                    key == keptKey(guid_))
                    restoreKept();
            });
}

QVariant PointOfSaleProcessBloc::selectedCustomerValue() const {
    return fields::value(selectedCustomer);
}
QVariant PointOfSaleProcessBloc::selectedCategoryValue() const {
    return fields::value(selectedCategory);
}
QVariant PointOfSaleProcessBloc::currencyValue() const {
    return fields::value(currency);
}

CurrencyFormat PointOfSaleProcessBloc::currencyFormat() const {
    const auto id = currency.value();
    return id ? CurrencyFormat::find(currencies, *id) : CurrencyFormat{};
}

QString PointOfSaleProcessBloc::lockedCurrency() const {
    const auto id = currency.value();
    if (!id) return {};
    const QString name = currencyFormat().shortName();
    return name.isEmpty() ? QString::number(*id) : name;
}

QString PointOfSaleProcessBloc::shownTotalText() const {
    return moneyText(shownTotal(), currencyFormat());
}

void PointOfSaleProcessBloc::setGuid(const QString& guid) {
    if (started_) return;
    guid_ = guid;
    Q_EMIT guidChanged();
    start();
}

QCoro::Task<void> PointOfSaleProcessBloc::start() {
    if (started_) co_return;
    started_ = true;
    QPointer<PointOfSaleProcessBloc> self(this);
    // The server's answer takes longest: it is asked for first.
    auto asking = readQuantities(currentStore());
    auto initTask = init();
    co_await initTask;
    if (!self || productsList.isClosed()) co_return;
    auto loadTask = getStoreProduct(std::move(asking));
    co_await loadTask;
}

QCoro::Task<void> PointOfSaleProcessBloc::init() {
    QPointer<PointOfSaleProcessBloc> self(this);
    productsList.add(BlocLoading());
    try {
        if (guid_.isEmpty()) throw AppError(Messages::text("pos_no_point_of_sale"));
        // Read on the database thread: a store has thousands of customers.
        struct Read {
            std::optional<PointOfSale> pointOfSale;
            std::vector<CustomerTerms> customerTerms;
            std::vector<DropDownEntry> customerList;
            std::vector<StoreCurrencyMapping> currencies;
            std::vector<std::pair<QString, QString>> waitingCustomers;  // guid, name
        };
        auto reading = OpenDatabase::worker().run(
            [guid = guid_, store = currentStore()](MyAppDatabase& db) {
                Read r;
                r.pointOfSale = db.pointOfSaleDao().findAllPointOfSaleByGuid(guid);
                if (!r.pointOfSale) return r;
                // Read once: the entries and the terms are made from the same rows.
                const auto customers = db.storeCustomerDao().findAllStoreCustomersByStoreId(store);
                r.customerList = AppRepository(db, store).customerEntries(customers);
                r.currencies = db.storeCurrencyMappingDao().findAllCurrencies(store);
                // Customers made here that wait for upload may buy too.
                std::vector<QString> guids;
                r.customerTerms.reserve(customers.size());
                for (const auto& c : customers) {
                    const bool waiting = c.CustomerId <= 0;
                    r.customerTerms.push_back(
                        {c.CustomerId, waiting ? c.ObjectGuid : QString(), c.CurrencyId});
                    if (waiting && !c.Deleted) guids.push_back(c.ObjectGuid);
                }
                for (const auto& b : db.baseObjectDao().findBaseObjectsByObjectGuids(guids))
                    if (b.Id <= 0) r.waitingCustomers.emplace_back(b.ObjectGuid, b.Name);
                return r;
            });
        auto read = co_await reading;
        if (!self) co_return;
        if (!read.pointOfSale) throw AppError(Messages::text("pos_no_point_of_sale"));
        pointOfSale = std::move(*read.pointOfSale);
        customerTerms = std::move(read.customerTerms);
        customerList = std::move(read.customerList);
        noCustomer_ = customerList.empty() ? 0 : customerList.front().value;
        for (const std::int64_t cash : {3, 2})
            for (const auto& entry : customerList)
                if (entry.value == cash) noCustomer_ = cash;
        for (const auto& [guid, name] : read.waitingCustomers) {
            const std::int64_t value = standInFor(guid);
            waitingCustomers_.emplace_back(value, guid);
            customerList.push_back({value, Messages::text("pos_waiting_customer").arg(name)});
        }
        customerOptions_ = OptionList(customerList);
        currencies = std::move(read.currencies);
        lines.setCurrencies(currencies);
    } catch (const std::exception& e) {
        if (!self) co_return;
        const QString text = errorText(e);
        modelState.add(BlocFailure(text));
        productsList.add(BlocFailure(text));
        productsList.close();  // nothing more to load
        co_return;
    }
    customerItems.add(customerOptions_);
    chooseCustomer(noCustomer());
    searchText.add(QString());
    selectedCategory.add(std::nullopt);
    warehouseId.add(pointOfSale.WarehouseId);
    currency.add(std::nullopt);
}

namespace {

// A list of quantities put on the lines, built on the database thread.
struct LineQuantities {
    std::vector<double> available;
    std::vector<ProductQuantity> sellable;  // what the point of sale may sell from
    QByteArray toKeep;                      // the server's list, packed
};

LineQuantities lineQuantities(const CartCatalogue::Keys& keys,
                              const std::vector<ProductQuantity>& all, std::int64_t warehouse,
                              bool otherWarehouses, bool keep) {
    LineQuantities out;
    if (otherWarehouses)
        out.sellable = all;
    else
        std::copy_if(all.begin(), all.end(), std::back_inserter(out.sellable),
                     [warehouse](const ProductQuantity& q) { return q.warehouseId == warehouse; });
    out.available = CartContent::availableOf(keys.lines, out.sellable, warehouse);
    // Packed here, so that the server's whole list is not held until it is
    // written.
    if (keep) out.toKeep = packQuantities(all);
    return out;
}

}  // namespace

QCoro::Task<void> PointOfSaleProcessBloc::getStoreProduct(
    QCoro::Task<std::vector<ProductQuantity>> asking) {
    QPointer<PointOfSaleProcessBloc> self(this);
    modelState.add(BlocLoading());
    productsList.add(BlocLoading());
    const std::int64_t store = currentStore();
    const std::int64_t warehouse = pointOfSale.WarehouseId;
    const bool others = pointOfSale.CanSellFromOtherWarehouses;
    // The lines' keys stay on the database thread's side until the server's
    // quantities are on the lines.
    auto keys = std::make_shared<CartCatalogue::Keys>();
    auto keepServers = [store](QByteArray packed) {
        // Kept for a later opening without the server. The job runs to its
        // end on its own.
        auto saving = OpenDatabase::worker().run(
            [store, packed = std::move(packed),
             at = QDateTime::currentDateTimeUtc().toString(Qt::ISODate)](MyAppDatabase& db) {
                QuantityCache(db).savePacked(store, packed, at);
            });
    };
    bool serverGiven = false;
    try {
        // The first cards wait for the lines' keys and for the quantities
        // kept from the last opening, not for the server.
        struct Read {
            std::optional<KeptQuantities> kept;
            std::vector<DropDownEntry> categories;
        };
        auto reading = OpenDatabase::worker().run([store, keys](MyAppDatabase& db) {
            *keys = CartCatalogue::readKeys(db, store);
            Read out;
            out.kept = QuantityCache(db).load(store);
            out.categories = AppRepository(db, store).getCategoriesList();
            return out;
        });
        auto read = co_await reading;
        if (!self) co_return;
        // The server's answer when it is there already, else the kept one.
        std::optional<std::vector<ProductQuantity>> server;
        std::optional<QString> askFailure;
        if (asking.isReady()) {
            try {
                server = co_await asking;
            } catch (const std::exception& e) {
                askFailure = errorText(e);
            }
            if (!self) co_return;
            if (askFailure && !read.kept) throw AppError(*askFailure);
        }
        CartContent content = CartContent::build(*keys);
        content.storeId = store;
        content.language = currentUser().LangId;
        content.categories = std::move(read.categories);
        if (server || read.kept) {
            serverGiven = server.has_value();
            auto building = OpenDatabase::worker().run(
                [keys, all = server ? std::move(*server) : std::move(read.kept->quantities),
                 warehouse, others, serverGiven](MyAppDatabase&) {
                    return lineQuantities(*keys, all, warehouse, others, serverGiven);
                });
            auto built = co_await building;
            if (!self) co_return;
            content.available = std::move(built.available);
            content.quantitiesKnown = true;
            quantities = std::move(built.sellable);
            if (serverGiven) {
                keepServers(std::move(built.toKeep));
            } else {
                quantitiesAsOf_ = read.kept->fetchedAtUtc;
                Q_EMIT quantitiesAsOfChanged();
            }
        }
        if (serverGiven || askFailure) keys.reset();
        categoriesList.add(OptionList(content.categories));
        lines.setContent(std::move(content));
    } catch (const std::exception& e) {
        if (!self) co_return;
        const QString text = errorText(e);
        modelState.add(BlocFailure(text));
        productsList.add(BlocFailure(text));
        co_return;
    }
    showCurrency(currency.value());
    modelState.add(BlocSuccess(lines.size()));
    if (lines.quantitiesKnown()) restoreKept();
    if (!keys) co_return;  // the quantities are settled

    // The server's quantities replace the kept ones on the lines, in place.
    std::vector<ProductQuantity> all;
    std::optional<QString> askFailure;
    try {
        all = co_await asking;
    } catch (const std::exception& e) {
        askFailure = errorText(e);
    }
    if (!self) co_return;
    if (askFailure) {
        // Without the server the till sells from the kept quantities and
        // says of when they are; with none kept it cannot sell.
        if (lines.quantitiesKnown()) co_return;
        lines.setContent({});
        modelState.add(BlocFailure(*askFailure));
        productsList.add(BlocFailure(*askFailure));
        co_return;
    }
    auto building = OpenDatabase::worker().run(
        [keys, all = std::move(all), warehouse, others](MyAppDatabase&) {
            auto out = lineQuantities(*keys, all, warehouse, others, true);
            *keys = {};
            return out;
        });
    auto built = co_await building;
    keepServers(std::move(built.toKeep));
    if (!self || lines.size() != static_cast<int>(built.available.size())) co_return;
    quantities = std::move(built.sellable);
    if (!quantitiesAsOf_.isEmpty()) {
        quantitiesAsOf_.clear();
        Q_EMIT quantitiesAsOfChanged();
    }
    lines.setAvailableAll(std::move(built.available));
    // The cart as it stands, by what is on hand now.
    restoreKept();
}

QCoro::Task<std::vector<ProductQuantity>> PointOfSaleProcessBloc::readQuantities(
    std::int64_t storeId) {
    auto api = Constants::apiClient();
    if (!api) throw AppError(Messages::text("pos_no_server"));
    auto asking = api->getQuantities(storeId);
    co_return co_await asking;
}

void PointOfSaleProcessBloc::show(CartFilterModel::Criteria criteria) {
    shown.setCriteria(std::move(criteria));
    if (!productsList.value().isFailure() && lines.size() > 0)
        productsList.add(BlocSuccess(shown.rowCount()));
}

void PointOfSaleProcessBloc::recount() {
    // The active lines are few: each is asked whether the filter shows it.
    int count = 0;
    std::int64_t cents = 0;
    for (const int line : lines.activeLines()) {
        if (!shown.accepts(line)) continue;
        ++count;
        cents += toCents(lines.quantity(line) * lines.item(line).price);
    }
    shownCount_ = count;
    shownCents_ = cents;
    Q_EMIT totalsChanged();
}

void PointOfSaleProcessBloc::addProduct(qlonglong productId) {
    const int line = lines.lineOf(productId);
    if (line >= 0) addProductMiddleware(productId, lines.quantity(line) + 1);
}

void PointOfSaleProcessBloc::changeProduct(qlonglong productId) {
    const int line = lines.lineOf(productId);
    if (line >= 0) addProductMiddleware(productId, lines.quantity(line) - 1);
}

bool PointOfSaleProcessBloc::changeLast(int delta) {
    const int line = lines.lineOf(lastProduct_);
    if (lastProduct_ == 0 || line < 0 || delta == 0) return false;
    const double next = lines.quantity(line) + delta;
    if (next < 0) return false;  // never below nothing
    return addProductMiddleware(lastProduct_, next);
}

bool PointOfSaleProcessBloc::addOnlyShown() {
    if (!state().isSuccess() || shown.rowCount() != 1 || shown.canFetchMore({})) return false;
    const std::int64_t product = lines.item(shown.sourceRow(0)).id;
    return addProductMiddleware(product, lines.quantity(lines.lineOf(product)) + 1);
}

void PointOfSaleProcessBloc::scanBarcode(const QString& code) {
    qDebug().noquote() << QStringLiteral("Stream Barcode Result: ") + code;
    if (!state().isSuccess()) return;  // the lines are not there yet
    const int line = lines.lineOfBarcode(code);
    if (line >= 0) {
        addProduct(lines.item(line).id);
        return;
    }
    const QString shown = code.trimmed();
    if (!shown.isEmpty()) ToastHelper::warning(Messages::text("pos_unknown_barcode").arg(shown));
}

bool PointOfSaleProcessBloc::addProductMiddleware(std::int64_t productId, double quantity) {
    qDebug().noquote() << "qty->" + decimalText(quantity);
    const int line = lines.lineOf(productId);
    if (line < 0) return false;
    // Until the quantities on hand are known nothing is added.
    if (!lines.quantitiesKnown()) return false;
    // An invoice line carries a whole number of units (an integer on the
    // wire): a fraction would bill more than the invoice says was sold.
    if (quantity != std::trunc(quantity)) {
        ToastHelper::warning(Messages::text("pos_whole_units").arg(decimalText(quantity)));
        return false;
    }
    if (quantity > lines.available(line)) {
        ToastHelper::warning(
            Messages::text("pos_available_only").arg(quantityText(lines.available(line))));
        return false;
    }
    const std::int64_t lineCurrency = lines.currencyOf(line);
    if (quantity > 0 && !currency.value()) {
        currency.add(lineCurrency);
        showCurrency(lineCurrency);
    }
    if (currency.value() != lineCurrency) {
        if (activeCount_ > 0) {
            ToastHelper::warning(Messages::text("pos_invalid_currency"));
            return false;
        }
        if (isWalkIn(selectedCustomer.value())) {
            currency.add(lineCurrency);
            showCurrency(lineCurrency);
        }
    }

    const double before = lines.quantity(line);
    lines.setQuantity(line, quantity);
    if (!applying_) lastProduct_ = productId;
    saleGuid_.clear();  // the cart changed: a new sale
    activeCount_ += (quantity > 0 ? 1 : 0) - (before > 0 ? 1 : 0);
    if (shown.accepts(line)) {
        shownCount_ += (quantity > 0 ? 1 : 0) - (before > 0 ? 1 : 0);
        const double price = lines.item(line).price;
        shownCents_ += toCents(std::max(quantity, 0.0) * price) -
                       toCents(std::max(before, 0.0) * price);
    }
    Q_EMIT totalsChanged();
    keep();

    if (activeCount_ > 0) {
        // The lines shown stay as they are (the cashier keeps the place in
        // a search or a category) unless they are not yet narrowed to the
        // cart's currency.
        const auto& c = shown.criteria();
        if (c.kind == CartFilterModel::Criteria::All ||
            (c.kind == CartFilterModel::Criteria::Currency && c.currency != lineCurrency))
            showCurrency(lineCurrency);
    } else {
        currency.add(std::nullopt);
        showCurrency(std::nullopt);
    }
    return true;
}

void PointOfSaleProcessBloc::changeCustomer(const QVariant& customerId) {
    if (fields::absent(customerId)) return;
    const std::int64_t id = customerId.toLongLong();
    // A customer waiting for upload is known here by its ObjectGuid.
    const QString waitingGuid = waitingCustomerGuid(id);
    const CustomerTerms* customer = nullptr;
    for (const auto& c : customerTerms)
        if (waitingGuid.isEmpty() ? c.customerId == id : c.waitingGuid == waitingGuid) {
            customer = &c;
            break;
        }
    if (!customer) return;
    if (activeCount_ == 0) {
        // Cashiers often choose the customer first: the choice counts.
        currency.add(customer->currencyId);
        showCurrency(customer->currencyId);
        chooseCustomer(id);
        return;
    }
    if (currency.value() && *currency.value() != customer->currencyId) {
        ToastHelper::warning(Messages::text("pos_wrong_currency"));
        return;
    }
    if (!currency.value()) {
        currency.add(customer->currencyId);
        showCurrency(customer->currencyId);
    }
    chooseCustomer(id);
}

QString PointOfSaleProcessBloc::waitingCustomerGuid(std::int64_t value) const {
    if (value >= 0) return {};
    for (const auto& [standIn, guid] : waitingCustomers_)
        if (standIn == value) return guid;
    return {};
}

void PointOfSaleProcessBloc::chooseCustomer(std::int64_t id) {
    customerName_.clear();
    for (const auto& entry : customerList)
        if (entry.value == id) {
            customerName_ = entry.text;
            break;
        }
    saleGuid_.clear();
    selectedCustomer.add(id);
    keep();
}

void PointOfSaleProcessBloc::clearCustomer() {
    chooseCustomer(noCustomer());
    if (activeCount_ == 0 && currency.value()) {
        currency.add(std::nullopt);
        showCurrency(std::nullopt);
    }
}

void PointOfSaleProcessBloc::clearCart() {
    emptyLines();
}

void PointOfSaleProcessBloc::zeroLines() {
    for (const int line : lines.activeLines()) lines.setQuantity(line, 0);
    saleGuid_.clear();
    activeCount_ = 0;
}

void PointOfSaleProcessBloc::emptyLines() {
    zeroLines();
    currency.add(std::nullopt);
    showCurrency(std::nullopt);
    recount();
    chooseCustomer(noCustomer());  // keeps the empty cart
}

void PointOfSaleProcessBloc::keep() {
    if (applying_ || guid_.isEmpty() || !state().isSuccess()) return;
    const QString key = keptKey(guid_);
    KeptCart kept;
    for (const int line : lines.activeLines())
        kept.lines.emplace_back(lines.item(line).id, lines.quantity(line));
    kept.customer = selectedCustomer.value();
    if (kept.lines.empty() && kept.customer == noCustomer())
        keptCarts().remove(key);
    else
        keptCarts().insert(key, std::move(kept));
    Q_EMIT SaleEvents::instance().cartChanged(key, this);
}

void PointOfSaleProcessBloc::restoreKept() {
    const auto it = keptCarts().constFind(keptKey(guid_));
    const KeptCart kept = it != keptCarts().cend() ? *it : KeptCart{{}, noCustomer()};
    // The cart read again (its quantities came, another screen of the till
    // kept it) is the same cart: a sale of it under way stays that sale, so
    // that its acceptance still empties the cart. (Forgotten, the sold lines
    // stayed and went into the next sale.)
    const QString underWay = saleGuid_;
    applying_ = true;
    zeroLines();
    currency.add(std::nullopt);
    // By the cart's own rules: what is on hand now, and the currency.
    for (const auto& [product, quantity] : kept.lines) addProductMiddleware(product, quantity);
    if (activeCount_ == 0) showCurrency(std::nullopt);
    if (kept.customer == noCustomer())
        chooseCustomer(kept.customer);
    else
        changeCustomer(QVariant::fromValue(kept.customer));
    recount();
    applying_ = false;
    saleGuid_ = underWay;
}

void PointOfSaleProcessBloc::filterByCurrency(const QVariant& currencyId) {
    showCurrency(fields::fromQml<std::optional<std::int64_t>>(currencyId));
}

void PointOfSaleProcessBloc::showCurrency(std::optional<std::int64_t> currencyId) {
    CartFilterModel::Criteria c;
    c.kind = CartFilterModel::Criteria::Currency;
    c.currency = currencyId;
    show(std::move(c));
    customerItems.add(customerOptions_);
}

void PointOfSaleProcessBloc::changeCategory(const QVariant& categoryId) {
    CartFilterModel::Criteria c;
    if (fields::absent(categoryId)) {
        c.kind = CartFilterModel::Criteria::All;
        show(std::move(c));
        selectedCategory.add(std::nullopt);
        return;
    }
    c.kind = CartFilterModel::Criteria::Category;
    c.category = categoryId.toLongLong();
    c.currency = currency.value();
    show(std::move(c));
    selectedCategory.add(c.category);
}

void PointOfSaleProcessBloc::searchProduct(const QString& text) {
    searchText.add(text);
    CartFilterModel::Criteria c;
    c.kind = CartFilterModel::Criteria::Search;
    c.text = text;
    show(std::move(c));
}

PointOfSaleInvoiceRequest PointOfSaleProcessBloc::buildRequest() {
    PointOfSaleInvoiceRequest r;
    std::int64_t totalCents = 0;
    const std::int64_t warehouse = warehouseId.value();
    for (const int line : lines.activeLines()) {
        const CartItem& it = lines.item(line);
        const double q = lines.quantity(line);
        totalCents += toCents(q * it.price);
        r.Items.push_back(InventoryTransaction::object(it.id,
                                                       static_cast<std::int64_t>(std::trunc(q)),
                                                       warehouse, q * it.price, it.price));
    }
    r.StoreId = pointOfSale.StoreId;
    r.PointOfSaleId = pointOfSale.Id;
    r.CurrencyId = currency.value()   ? *currency.value()
                   : lines.size() > 0 ? lines.item(0).currencyId
                                      : 0;
    r.TotalAmount = static_cast<double>(totalCents) / 100.0;
    r.ReceiptAmount = 0;
    r.DiscountAmount = 0;
    r.PaymentMethodId = 1;
    r.CustomerId = selectedCustomer.value();
    r.customerGuid = waitingCustomerGuid(r.CustomerId);
    if (!r.customerGuid.isEmpty()) r.CustomerId = 0;  // the server's id comes with the upload
    r.PickupFormStore = true;
    if (saleGuid_.isEmpty()) saleGuid_ = QUuid::createUuid().toString(QUuid::WithoutBraces);
    r.saleGuid = saleGuid_;
    return r;
}

void PointOfSaleProcessBloc::proccess() {
    if (activeCount_ == 0) return;  // nothing to sell
    PointOfSaleInvoiceRequest r = buildRequest();
    const bool unregister = r.customerGuid.isEmpty() && r.CustomerId == noCustomer();
    Q_EMIT paymentRequested({{QStringLiteral("posrequest"), QVariant::fromValue(r)},
                             {QStringLiteral("unregister"), unregister}});
}

void PointOfSaleProcessBloc::saleTaken(const QString& saleGuid) {
    if (saleGuid.isEmpty() || saleGuid != saleGuid_) return;
    saleGuid_.clear();
    std::vector<std::pair<std::int64_t, double>> sold;
    for (const int line : lines.activeLines()) {
        sold.emplace_back(lines.item(line).id, lines.quantity(line));
        lines.setAvailable(line, lines.available(line) - lines.quantity(line));
    }
    // The kept quantities drop too: the till may open next without the
    // server. (The job runs to its end on its own.)
    auto lowering = OpenDatabase::worker().run(
        [store = currentStore(), warehouse = pointOfSale.WarehouseId,
         sold = std::move(sold)](MyAppDatabase& db) {
            QuantityCache cache(db);
            for (const auto& [product, quantity] : sold)
                cache.lower(store, warehouse, product, quantity);
        });
    // The next sale starts empty and without a customer.
    emptyLines();
}

void PointOfSaleProcessBloc::forgetKeptCarts() {
    keptCarts().clear();
}

void PointOfSaleProcessBloc::dispose() {
    disconnect(&SaleEvents::instance(), nullptr, this, nullptr);
    Bloc::dispose();
}

}  // namespace zeltra
