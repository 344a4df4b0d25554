// The point-of-sale cart over a real database file with the server's
// quantities given by the test: availability, the currency lock and its
// release, the customer's currency, the filters and the footer, the sale
// request, the end of a sale (the next one without a customer), the cart
// kept between visits, the prices in their currency, loading failures, and
// scanned barcodes.

#include "db_fixture.h"

#include "Outcome.h"
#include "foundation/Toast.h"
#include "i18n/Messages.h"
#include "db/CurrentSession.h"
#include "db/QuantityCache.h"
#include "pos/PointOfSaleProcessBloc.h"

#include <QAbstractItemModelTester>
#include <QCoro/QCoroTimer>
#include <QSignalSpy>
#include <QTest>

#include <chrono>
#include <functional>

namespace zeltra::testing {
namespace {

using zeltra::test::finish;

// The cart with the quantities the test gives instead of the server's.
class TestCart : public PointOfSaleProcessBloc {
public:
    std::vector<ProductQuantity> serverQuantities;
    bool offline = false;

protected:
    QCoro::Task<std::vector<ProductQuantity>> readQuantities(std::int64_t) override {
        if (offline) throw AppError(QStringLiteral("No connection"));
        co_return serverQuantities;
    }
};

class CartTest : public OpenDbTest {
protected:
    static constexpr std::int64_t kWarehouse = 40;

    void SetUp() override {
        OpenDbTest::SetUp();
        Messages::load(QStringLiteral("en"));
        PointOfSaleProcessBloc::forgetKeptCarts();
        toasts = QObject::connect(&ToastBus::instance(), &ToastBus::toastRequested,
                                  [this](int, const QString& text) { shownToasts.push_back(text); });
        PointOfSale pos = PointOfSale::createEmpty();
        pos.ObjectGuid = QStringLiteral("pos-1");
        pos.Id = 900;
        pos.StoreId = 7;
        pos.WarehouseId = kWarehouse;
        shared->pointOfSaleDao().insertPointOfSale(pos);
    }
    void TearDown() override {
        PointOfSaleProcessBloc::forgetKeptCarts();
        QObject::disconnect(toasts);
        OpenDbTest::TearDown();
    }

    void addProduct(std::int64_t id, const QString& name, double price, std::int64_t currency,
                    const QString& description = {}, bool mapped = true) {
        Product p = Product::createEmpty();
        p.Id = id;
        p.Name = name;
        p.ShortDescription = description;
        shared->productDao().insertProduct(p);
        if (!mapped) return;
        StoreProductMapping m = StoreProductMapping::createEmpty();
        m.ObjectGuid = p.ObjectGuid;
        m.ProductId = id;
        m.StoreId = 7;
        m.Price = price;
        m.CurrencyId = currency;
        shared->storeProductMappingDao().insertStoreProductMapping(m);
    }
    void setBarcode(std::int64_t id, const QString& code) {
        Product p = shared->productDao().findProductsByIds({id}).at(0);
        p.Barcode = code;
        shared->productDao().updateProduct(p);
    }
    void addCustomer(std::int64_t id, const QString& name, std::int64_t currency) {
        BaseObject b = BaseObject::createEmpty(1);
        b.Id = id;
        b.Name = name;
        shared->baseObjectDao().insertBaseObject(b);
        StoreCustomer c = StoreCustomer::createEmpty();
        c.ObjectGuid = b.ObjectGuid;
        c.StoreId = 7;
        c.CustomerId = id;
        c.CurrencyId = currency;
        shared->storeCustomerDao().insertStoreCustomer(c);
    }
    void addCurrency(std::int64_t id, const QString& code) {
        StoreCurrencyMapping c;
        c.StoreId = 7;
        c.CurrencyId = id;
        c.CurrencyCode = code;
        c.Rate = 1.0;
        shared->storeCurrencyMappingDao().insertCurrency(c);
    }
    static ProductQuantity qty(std::int64_t product, std::int64_t warehouse, double q) {
        ProductQuantity out;
        out.productId = product;
        out.warehouseId = warehouse;
        out.quantity = q;
        return out;
    }
    // A store of four products: two in currency 2, two in currency 3.
    void addStore() {
        addProduct(1, QStringLiteral("Rice"), 10.0, 2, QStringLiteral("Basmati rice, 5 kg bag, long grain"));
        addProduct(2, QStringLiteral("Tea"), 4.0, 2);
        addProduct(3, QStringLiteral("Dates"), 7.5, 3);
        addProduct(4, QStringLiteral("Sugar"), 2.0, 3);
        cart.serverQuantities = {qty(1, kWarehouse, 3.0), qty(1, kWarehouse, 2.0),
                                 qty(1, 41, 7.0),         qty(2, kWarehouse, 10.0),
                                 qty(3, kWarehouse, 4.0), qty(4, kWarehouse, 0.0)};
    }
    void open(const QString& guid = QStringLiteral("pos-1")) {
        cart.setGuid(guid);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return cart.state().isSuccess() || cart.state().isFailure(); }, 5000));
    }
    std::vector<std::int64_t> shownIds() const {
        std::vector<std::int64_t> out;
        auto& rows = const_cast<TestCart&>(cart).shown;
        for (int r = 0; r < rows.rowCount(); ++r)
            out.push_back(rows.get(r).value(QStringLiteral("productId")).toLongLong());
        return out;
    }
    double quantityOf(std::int64_t product) const {
        return cart.lines.quantity(cart.lines.lineOf(product));
    }

    TestCart cart;
    std::vector<QString> shownToasts;
    QMetaObject::Connection toasts;
};

TEST_F(CartTest, LoadsOneLinePerMappedProductWithTheQuantityOnHandOfItsWarehouse) {
    addStore();
    addProduct(5, QStringLiteral("Unmapped"), 1.0, 2, {}, false);
    addCustomer(2, QStringLiteral("Walk-in"), 2);
    for (const bool otherWarehouses : {false, true}) {
        SCOPED_TRACE(otherWarehouses);
        auto pos = *shared->pointOfSaleDao().findAllPointOfSaleByGuid(QStringLiteral("pos-1"));
        pos.CanSellFromOtherWarehouses = otherWarehouses;
        shared->pointOfSaleDao().updatePointOfSale(pos);
        TestCart fresh;
        fresh.serverQuantities = cart.serverQuantities;
        QAbstractItemModelTester tester(&fresh.shown,
                                        QAbstractItemModelTester::FailureReportingMode::Fatal);
        QAbstractItemModelTester linesTester(&fresh.lines,
                                             QAbstractItemModelTester::FailureReportingMode::Fatal);
        fresh.setGuid(QStringLiteral("pos-1"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return fresh.state().isSuccess(); }, 5000));
        EXPECT_EQ(fresh.lines.size(), 4);  // the product without a mapping is left out
        EXPECT_EQ(fresh.lines.available(fresh.lines.lineOf(1)), 5.0);
        EXPECT_EQ(fresh.warehouseId.value(), kWarehouse);
        EXPECT_EQ(fresh.selectedCustomer.value(), 2);
        EXPECT_EQ(fresh.shown.rowCount(), 4);
        // The footer counts nothing yet (not "No Product Selected").
        EXPECT_EQ(fresh.shownActiveCount(), 0);
        EXPECT_EQ(fresh.shownTotal(), 0.0);
        // The testers watch a change of one line and a change of filter.
        fresh.addProduct(1);
        fresh.searchProduct(QStringLiteral("Ri"));
        fresh.searchProduct(QStringLiteral("Ric"));
        fresh.changeProduct(1);
    }
}

TEST_F(CartTest, ALineTakesThePriceOfTheProductsFirstMappingToTheStore) {
    addProduct(1, QStringLiteral("Rice"), 10.0, 2);
    for (const auto& [store, price] : {std::pair{7, 12.0}, {8, 3.0}}) {
        StoreProductMapping m = StoreProductMapping::createEmpty();
        m.ObjectGuid = QStringLiteral("second-%1").arg(store);
        m.ProductId = 1;
        m.StoreId = store;
        m.Price = price;
        m.CurrencyId = 2;
        shared->storeProductMappingDao().insertStoreProductMapping(m);
    }
    cart.serverQuantities = {qty(1, kWarehouse, 1.0)};
    open();
    ASSERT_EQ(cart.lines.size(), 1);
    EXPECT_EQ(cart.lines.item(0).price, 10.0);
}

TEST_F(CartTest, RefusesMoreThanIsOnHandWithTheNumberWrittenAsADecimal) {
    addStore();
    open();
    cart.addProduct(4);  // Sugar: nothing on hand
    ASSERT_EQ(shownToasts.size(), 1u);
    EXPECT_EQ(shownToasts[0], QStringLiteral("Only 0 in stock"));
    EXPECT_FALSE(cart.hasActiveProducts());
    for (int i = 0; i < 5; ++i) cart.addProduct(1);
    cart.addProduct(1);
    EXPECT_EQ(quantityOf(1), 5.0);
    EXPECT_EQ(shownToasts.back(), QStringLiteral("Only 5 in stock"));
}

TEST_F(CartTest, TheFirstProductLocksTheCurrencyAndTheLastUnitReleasesIt) {
    addStore();
    open();
    QSignalSpy resets(&cart.shown, &QAbstractItemModel::modelReset);
    QSignalSpy changes(&cart.shown, &QAbstractItemModel::dataChanged);

    cart.addProduct(1);
    EXPECT_EQ(cart.currency.value(), std::optional<std::int64_t>(2));
    EXPECT_EQ(shownIds(), (std::vector<std::int64_t>{1, 2}));
    const int resetsAfterLock = resets.count();

    // Further changes touch one row: the view keeps its place.
    cart.addProduct(1);
    cart.addProduct(2);
    EXPECT_EQ(resets.count(), resetsAfterLock);
    EXPECT_GE(changes.count(), 3);

    cart.addProduct(3);  // currency 3 while the cart holds currency 2
    EXPECT_EQ(shownToasts.back(), Messages::text("pos_invalid_currency"));
    EXPECT_EQ(quantityOf(3), 0.0);

    cart.changeProduct(1);
    cart.changeProduct(1);
    cart.changeProduct(2);
    EXPECT_FALSE(cart.hasActiveProducts());
    EXPECT_EQ(cart.currency.value(), std::nullopt);
    EXPECT_EQ(shownIds(), (std::vector<std::int64_t>{1, 2, 3, 4}));
}

TEST_F(CartTest, AChosenCustomerFixesTheCurrencyOfAnEmptyCartAndMustMatchAFullOne) {
    addStore();
    addCustomer(2, QStringLiteral("Walk-in"), 2);
    addCustomer(50, QStringLiteral("Hala"), 3);
    addCustomer(51, QStringLiteral("Omar"), 2);
    open();

    cart.changeCustomer(50);  // empty cart: the choice counts
    EXPECT_EQ(cart.selectedCustomer.value(), 50);
    EXPECT_EQ(cart.currency.value(), std::optional<std::int64_t>(3));
    EXPECT_EQ(shownIds(), (std::vector<std::int64_t>{3, 4}));

    cart.addProduct(3);
    cart.changeCustomer(51);  // currency 2 while the cart holds currency 3
    EXPECT_EQ(shownToasts.back(), Messages::text("pos_wrong_currency"));
    EXPECT_EQ(cart.selectedCustomer.value(), 50);
    cart.changeCustomer(999);  // unknown: nothing changes
    EXPECT_EQ(cart.selectedCustomer.value(), 50);
}

TEST_F(CartTest, SearchIsCaseSensitiveAndTheFooterCountsOnlyTheLinesShown) {
    addStore();
    open();
    cart.addProduct(1);
    cart.addProduct(2);
    cart.addProduct(2);
    EXPECT_EQ(cart.shownActiveCount(), 2);
    EXPECT_EQ(cart.shownTotal(), 18.0);

    cart.searchProduct(QStringLiteral("tea"));  // "Tea" has a capital initial
    EXPECT_EQ(shownIds(), (std::vector<std::int64_t>{}));
    cart.searchProduct(QStringLiteral("Basmati"));  // found in the short description
    EXPECT_EQ(shownIds(), (std::vector<std::int64_t>{1}));
    EXPECT_EQ(cart.shownActiveCount(), 1);
    EXPECT_EQ(cart.shownTotal(), 10.0);
    // The short description is shown cut to its first 20 characters.
    EXPECT_EQ(cart.shown.get(0).value(QStringLiteral("shortDescription")).toString(),
              QStringLiteral("Basmati rice, 5 kg b"));
    cart.searchProduct(QString());
    EXPECT_EQ(shownIds().size(), 4u);
}

TEST_F(CartTest, TheCategoryFilterShowsItsLinesInTheCartCurrency) {
    addStore();
    for (const auto& [product, category] : {std::pair{1, 70}, {3, 70}, {4, 71}}) {
        ProductCategory link;
        link.Id = product;
        link.CategoryId = category;
        shared->productCategoryDao().insertProductCategory(link);
    }
    open();
    cart.changeCategory(70);
    EXPECT_EQ(shownIds(), (std::vector<std::int64_t>{1, 3}));
    EXPECT_EQ(cart.selectedCategory.value(), std::optional<std::int64_t>(70));
    cart.addProduct(1);
    cart.changeCategory(70);
    EXPECT_EQ(shownIds(), (std::vector<std::int64_t>{1}));
    cart.changeCategory(QVariant());
    EXPECT_EQ(shownIds().size(), 4u);
}

TEST_F(CartTest, ProccessBuildsTheRequestOfTheActiveLines) {
    addProduct(1, QStringLiteral("Rice"), 10.0, 2);
    addProduct(2, QStringLiteral("Tea"), 4.0, 2);
    addCustomer(2, QStringLiteral("Walk-in"), 2);
    addCustomer(51, QStringLiteral("Omar"), 2);
    cart.serverQuantities = {qty(1, kWarehouse, 9.0), qty(2, kWarehouse, 9.0)};
    open();
    cart.addProduct(1);
    cart.addProduct(1);
    // A line sends whole units: a fraction is refused, not cut off.
    EXPECT_FALSE(cart.addProductMiddleware(2, 1.5));
    ASSERT_FALSE(shownToasts.empty());
    EXPECT_EQ(shownToasts.back(),
              QStringLiteral("Only whole units can be sold: 1.5 is not a whole number"));
    EXPECT_EQ(cart.lines.quantity(cart.lines.lineOf(2)), 0.0);
    EXPECT_TRUE(cart.addProductMiddleware(2, 1.0));

    QSignalSpy asked(&cart, &PointOfSaleProcessBloc::paymentRequested);
    cart.proccess();
    ASSERT_EQ(asked.count(), 1);
    const QVariantMap args = asked.at(0).at(0).toMap();
    const std::int64_t first = cart.noCustomer();  // the cash customer
    EXPECT_EQ(first, 2);
    EXPECT_TRUE(args.value(QStringLiteral("unregister")).toBool());
    const auto r = args.value(QStringLiteral("posrequest")).value<PointOfSaleInvoiceRequest>();
    EXPECT_EQ(r.TotalAmount, 24.0);
    ASSERT_EQ(r.Items.size(), 2u);
    EXPECT_EQ(r.Items[0].QuantityOut, 2);
    EXPECT_EQ(r.Items[1].QuantityOut, 1);
    EXPECT_EQ(r.Items[1].TotalCostPrice, 4.0);
    // The total is what the sent lines bill.
    double billed = 0;
    for (const auto& t : r.Items) billed += static_cast<double>(t.QuantityOut) * t.UnitPrice;
    EXPECT_EQ(r.TotalAmount, billed);
    EXPECT_EQ(r.Items[0].WarehouseId, kWarehouse);
    EXPECT_EQ(r.StoreId, 7);
    EXPECT_EQ(r.PointOfSaleId, 900);
    EXPECT_EQ(r.CurrencyId, 2);
    EXPECT_EQ(r.CustomerId, first);
    EXPECT_EQ(r.PaymentMethodId, 1);
    EXPECT_FALSE(r.saleGuid.isEmpty());

    cart.changeCustomer(first == 2 ? 51 : 2);
    cart.proccess();
    EXPECT_FALSE(asked.at(1).at(0).toMap().value(QStringLiteral("unregister")).toBool());
}

TEST_F(CartTest, ATakenSaleEmptiesTheCartAndLowersWhatIsOnHand) {
    addStore();
    open();
    cart.addProduct(1);
    cart.addProduct(1);
    const auto sale = cart.buildRequest();
    SaleEvents::instance().saleAccepted(QStringLiteral("another-sale"));
    EXPECT_EQ(quantityOf(1), 2.0);

    SaleEvents::instance().saleAccepted(sale.saleGuid);
    EXPECT_FALSE(cart.hasActiveProducts());
    EXPECT_EQ(cart.lines.available(cart.lines.lineOf(1)), 3.0);
    EXPECT_EQ(cart.currency.value(), std::nullopt);
    EXPECT_EQ(cart.shownActiveCount(), 0);
    // The same sale cannot be taken twice.
    SaleEvents::instance().saleAccepted(sale.saleGuid);
    EXPECT_EQ(cart.lines.available(cart.lines.lineOf(1)), 3.0);
}

// The cart read again while its sale is under way (its quantities arriving,
// another screen of the till keeping it) is the same sale: once taken, the
// cart is empty, not carried into the next sale.
TEST_F(CartTest, ASaleUnderWayStaysThatSaleWhenTheCartIsReadAgain) {
    addStore();
    open();
    cart.addProduct(1);
    const auto sale = cart.buildRequest();
    SaleEvents::instance().cartChanged(
        QString::number(currentUser().UserId) + QStringLiteral("/pos-1"), nullptr);
    EXPECT_EQ(quantityOf(1), 1.0);
    SaleEvents::instance().saleAccepted(sale.saleGuid);
    EXPECT_FALSE(cart.hasActiveProducts());
}

TEST_F(CartTest, TheNextSaleStartsWithoutACustomerAndAChosenOneCanBeCleared) {
    addStore();
    addCustomer(2, QStringLiteral("Walk-in"), 2);
    addCustomer(50, QStringLiteral("Hala"), 3);
    addCustomer(51, QStringLiteral("Ali Al-Ahmar"), 2);
    open();
    const std::int64_t none = cart.noCustomer();
    ASSERT_NE(none, 51);
    EXPECT_FALSE(cart.customerChosen());

    cart.changeCustomer(51);
    EXPECT_TRUE(cart.customerChosen());
    EXPECT_EQ(cart.customerName(), QStringLiteral("Ali Al-Ahmar"));
    cart.addProduct(1);
    const auto first = cart.buildRequest();
    EXPECT_EQ(first.CustomerId, 51);

    // Sold (or kept to be sent): the next sale is nobody's until chosen.
    SaleEvents::instance().saleAccepted(first.saleGuid);
    EXPECT_EQ(cart.selectedCustomer.value(), none);
    EXPECT_FALSE(cart.customerChosen());
    cart.addProduct(2);
    EXPECT_EQ(cart.buildRequest().CustomerId, none);

    // Cleared by hand: with products in the cart their currency stays; an
    // empty cart is released from the customer's currency.
    cart.changeCustomer(51);
    cart.clearCustomer();
    EXPECT_EQ(cart.selectedCustomer.value(), none);
    EXPECT_EQ(cart.currency.value(), std::optional<std::int64_t>(2));
    cart.changeProduct(2);
    cart.changeCustomer(50);  // empty cart: fixes currency 3
    EXPECT_EQ(shownIds(), (std::vector<std::int64_t>{3, 4}));
    cart.clearCustomer();
    EXPECT_EQ(cart.selectedCustomer.value(), none);
    EXPECT_EQ(cart.currency.value(), std::nullopt);
    EXPECT_EQ(shownIds().size(), 4u);
}

// The keyboard's steps: Enter in a search that shows one product adds it;
// "+" and "-" change the line changed last, never below nothing.
TEST_F(CartTest, TheKeyboardAddsTheOnlyMatchAndChangesTheLastLine) {
    addStore();
    open();
    EXPECT_FALSE(cart.changeLast(1));  // nothing changed yet
    cart.searchProduct(QStringLiteral("Te"));
    ASSERT_EQ(shownIds(), (std::vector<std::int64_t>{2}));
    EXPECT_TRUE(cart.addOnlyShown());
    EXPECT_EQ(quantityOf(2), 1.0);
    cart.searchProduct(QStringLiteral("a"));  // several
    EXPECT_FALSE(cart.addOnlyShown());

    EXPECT_TRUE(cart.changeLast(1));
    EXPECT_EQ(quantityOf(2), 2.0);
    cart.addProduct(1);
    EXPECT_TRUE(cart.changeLast(-1));  // the rice now
    EXPECT_EQ(quantityOf(1), 0.0);
    EXPECT_FALSE(cart.changeLast(-1));
    EXPECT_EQ(quantityOf(1), 0.0);
    EXPECT_EQ(quantityOf(2), 2.0);
}

// A customer made here and not yet uploaded is offered, marked as waiting;
// a sale to it names it by its ObjectGuid and carries no customer id (the
// server's comes with the upload).
TEST_F(CartTest, ACustomerWaitingForUploadIsOfferedAndTheSaleWaitsForIt) {
    addStore();
    addCustomer(2, QStringLiteral("Walk-in"), 2);
    addCustomer(0, QStringLiteral("Fatima Newcomer"), 2);
    const QString guid = shared->storeCustomerDao().findStoreCustomerById(0)->ObjectGuid;
    open();
    std::int64_t fatima = 0;
    for (const auto& entry : cart.customerList)
        if (entry.text.startsWith(QStringLiteral("Fatima Newcomer"))) fatima = entry.value;
    ASSERT_LT(fatima, 0) << "not offered";
    EXPECT_EQ(cart.noCustomer(), 2);  // the walk-in rule is unchanged

    cart.changeCustomer(QVariant::fromValue(fatima));
    EXPECT_TRUE(cart.customerChosen());
    EXPECT_EQ(cart.customerName(), QStringLiteral("Fatima Newcomer (waiting for upload)"));
    cart.addProduct(1);
    QSignalSpy asked(&cart, &PointOfSaleProcessBloc::paymentRequested);
    cart.proccess();
    ASSERT_EQ(asked.count(), 1);
    const QVariantMap args = asked.at(0).at(0).toMap();
    EXPECT_FALSE(args.value(QStringLiteral("unregister")).toBool());
    const auto r = args.value(QStringLiteral("posrequest")).value<PointOfSaleInvoiceRequest>();
    EXPECT_EQ(r.CustomerId, 0);
    EXPECT_EQ(r.customerGuid, guid);
}

// The cards, the footer and the currency lock write amounts in the line's or
// the cart's currency as the store's currency record names it.
TEST_F(CartTest, PricesAndTheLockNameTheCurrencyOfTheirRecord) {
    addStore();
    addCurrency(2, QStringLiteral("YER"));
    addCurrency(3, QStringLiteral("USD"));
    addProduct(5, QStringLiteral("Cheese"), 1150.0, 2);
    cart.serverQuantities.push_back(qty(5, kWarehouse, 9.0));
    open();
    auto priceText = [&](std::int64_t product) {
        return cart.lines.data(cart.lines.index(cart.lines.lineOf(product)),
                               RowListModelBase::kFirstRole + CartModel::PriceText)
            .toString();
    };
    EXPECT_EQ(priceText(5), QStringLiteral("1,150\u00a0YER"));
    EXPECT_EQ(priceText(3), QStringLiteral("7.50\u00a0USD"));
    EXPECT_EQ(cart.lockedCurrency(), QString());

    cart.addProduct(5);
    cart.addProduct(1);
    EXPECT_EQ(cart.lockedCurrency(), QStringLiteral("YER"));
    EXPECT_EQ(cart.shownTotalText(), QStringLiteral("1,160\u00a0YER"));
    cart.changeProduct(5);
    cart.changeProduct(1);
    EXPECT_EQ(cart.lockedCurrency(), QString());  // the USD products are back
}

// A cart left for another screen is there again on the next visit of the
// same point of sale, by the cart's rules, until it is sold or cleared.
TEST_F(CartTest, ALeftCartComesBackUntilItIsSoldOrCleared) {
    addStore();
    addCustomer(2, QStringLiteral("Walk-in"), 2);
    addCustomer(51, QStringLiteral("Ali Al-Ahmar"), 2);
    const auto quantities = cart.serverQuantities;  // the cart takes its list
    open();
    cart.addProduct(1);
    cart.addProduct(1);
    cart.addProductMiddleware(2, 2);
    cart.changeCustomer(51);
    cart.dispose();

    auto visit = [&] {
        auto next = std::make_unique<TestCart>();
        next->serverQuantities = quantities;
        next->setGuid(QStringLiteral("pos-1"));
        EXPECT_TRUE(QTest::qWaitFor([&] { return next->state().isSuccess(); }, 5000));
        return next;
    };
    auto again = visit();
    const auto qtyOf = [](TestCart& c, std::int64_t p) { return c.lines.quantity(c.lines.lineOf(p)); };
    EXPECT_EQ(qtyOf(*again, 1), 2.0);
    EXPECT_EQ(qtyOf(*again, 2), 2.0);
    EXPECT_EQ(again->selectedCustomer.value(), 51);
    EXPECT_EQ(again->currency.value(), std::optional<std::int64_t>(2));
    EXPECT_EQ(again->shownTotal(), 28.0);
    again->dispose();

    // Another point of sale has its own cart.
    PointOfSale other = PointOfSale::createEmpty();
    other.ObjectGuid = QStringLiteral("pos-2");
    other.Id = 901;
    other.StoreId = 7;
    other.WarehouseId = kWarehouse;
    shared->pointOfSaleDao().insertPointOfSale(other);
    TestCart elsewhere;
    elsewhere.serverQuantities = quantities;
    elsewhere.setGuid(QStringLiteral("pos-2"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return elsewhere.state().isSuccess(); }, 5000));
    EXPECT_FALSE(elsewhere.hasActiveProducts());

    // Cleared: gone for good.
    auto cleared = visit();
    cleared->clearCart();
    EXPECT_FALSE(cleared->hasActiveProducts());
    EXPECT_FALSE(cleared->customerChosen());
    EXPECT_EQ(cleared->currency.value(), std::nullopt);
    cleared->dispose();
    auto empty = visit();
    EXPECT_FALSE(empty->hasActiveProducts());

    // Sold: gone too.
    empty->addProduct(2);
    SaleEvents::instance().saleAccepted(empty->buildRequest().saleGuid);
    empty->dispose();
    EXPECT_FALSE(visit()->hasActiveProducts());
}

// Without the server the till opens with the quantities kept from its last
// opening, lowered by the sales made since, and says of when they are.
TEST_F(CartTest, WithoutTheServerTheCartOpensWithTheKeptQuantities) {
    addStore();
    open();
    EXPECT_TRUE(cart.quantitiesAsOf().isEmpty());
    cart.addProduct(1);
    cart.addProduct(1);
    SaleEvents::instance().saleAccepted(cart.buildRequest().saleGuid);

    TestCart offline;
    offline.offline = true;
    offline.setGuid(QStringLiteral("pos-1"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return offline.state().isSuccess() || offline.state().isFailure(); }, 5000));
    ASSERT_TRUE(offline.state().isSuccess()) << offline.state().failureText().toStdString();
    EXPECT_FALSE(offline.quantitiesAsOf().isEmpty());
    EXPECT_EQ(offline.lines.available(offline.lines.lineOf(1)), 3.0);  // 5 kept, 2 sold
    EXPECT_EQ(offline.lines.available(offline.lines.lineOf(2)), 10.0);
    EXPECT_EQ(offline.lines.available(offline.lines.lineOf(4)), 0.0);
}

// The kept quantities are packed: every value comes back as it went in
// (sorted, a product listed twice summed), and a damaged value is refused
// instead of read as other quantities.
TEST(KeptQuantities, PackedQuantitiesComeBackAndDamageIsRefused) {
    const std::vector<ProductQuantity> in = {
        {7, 2, 1.0},          {3, 2, 0.0},   {3, 1, -4.0},  {7, 2, 2.5},
        {(std::int64_t(1) << 40), 1, 1e16}, {-5, 1, 0.125}, {9, -3, 123456789.0},
    };
    const QByteArray packed = packQuantities(in);
    const auto out = unpackQuantities(packed);
    ASSERT_TRUE(out.has_value());
    const std::vector<std::tuple<std::int64_t, std::int64_t, double>> expected = {
        {-3, 9, 123456789.0}, {1, -5, 0.125}, {1, 3, -4.0},
        {1, std::int64_t(1) << 40, 1e16},    {2, 3, 0.0},  {2, 7, 3.5}};
    ASSERT_EQ(out->size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(std::tie((*out)[i].warehouseId, (*out)[i].productId, (*out)[i].quantity),
                  expected[i]);
    }
    EXPECT_EQ(unpackQuantities(packQuantities({}))->size(), 0u);

    EXPECT_FALSE(unpackQuantities(QByteArray()).has_value());
    EXPECT_FALSE(unpackQuantities(QByteArray("\x02", 1)).has_value());  // another format
    // Cut short anywhere, even between two warehouses, or with bytes added,
    // the value is refused.
    for (qsizetype n = 0; n < packed.size(); ++n)
        EXPECT_FALSE(unpackQuantities(QByteArrayView(packed).first(n)).has_value()) << n;
    EXPECT_FALSE(unpackQuantities(packed + QByteArray(1, '\0')).has_value());
}

TEST_F(CartTest, WithoutCustomersTheSelectedCustomerIsZeroAndTheRestLoads) {
    addStore();
    open();
    EXPECT_EQ(cart.selectedCustomer.value(), 0);
    EXPECT_TRUE(cart.state().isSuccess());
    EXPECT_EQ(cart.searchText.value(), QString());
    cart.addProduct(2);
    QSignalSpy asked(&cart, &PointOfSaleProcessBloc::paymentRequested);
    cart.proccess();
    ASSERT_EQ(asked.count(), 1);
    EXPECT_TRUE(asked.at(0).at(0).toMap().value(QStringLiteral("unregister")).toBool());
}

TEST_F(CartTest, ALoadingFailureLeavesTheCartEmptyWithTheErrorText) {
    addStore();
    struct Case {
        const char* name;
        QString guid;
        bool offline;
    };
    for (const Case& c : {Case{"offline", QStringLiteral("pos-1"), true},
                          Case{"unknown point of sale", QStringLiteral("nope"), false},
                          Case{"no point of sale", QString(), false}}) {
        SCOPED_TRACE(c.name);
        TestCart failing;
        failing.serverQuantities = cart.serverQuantities;
        failing.offline = c.offline;
        failing.setGuid(c.guid);
        ASSERT_TRUE(QTest::qWaitFor([&] { return failing.state().isFailure(); }, 5000));
        EXPECT_FALSE(failing.state().failureText().isEmpty());
        EXPECT_EQ(failing.lines.size(), 0);
        failing.proccess();  // nothing to sell: no payment flow
    }
}

TEST_F(CartTest, LeavingTheScreenWhileTheCartLoadsIsSafe) {
    addStore();
    auto* leaving = new TestCart;
    leaving->serverQuantities = cart.serverQuantities;
    leaving->setGuid(QStringLiteral("pos-1"));
    leaving->dispose();
    delete leaving;
    QTest::qWait(50);
}

TEST(BarcodeText, DigitsOfArabicScriptsBecomeLatinAndBlanksAreDropped) {
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("6291041500213"), QStringLiteral("6291041500213")},
        {QStringLiteral("٦٢٩١٠"), QStringLiteral("62910")},  // Arabic-Indic
        {QStringLiteral("۶۲۹۱۰"), QStringLiteral("62910")},  // Extended
        {QStringLiteral("  	62۹١  "), QStringLiteral("6291")},
        {QStringLiteral("ab-12 x"), QStringLiteral("AB-12 X")},  // inner blanks kept
        {QStringLiteral(" 	 "), QString()},
        {QString(), QString()},
    };
    for (const auto& [code, expected] : cases)
        EXPECT_EQ(normalizedBarcode(code), expected) << code.toStdString();
}

TEST_F(CartTest, AScannedBarcodeAddsOneOfItsProductByTheCartsRules) {
    addStore();
    setBarcode(1, QStringLiteral(" 6291041500213 "));  // stored with blanks
    setBarcode(2, QStringLiteral("ab12"));
    setBarcode(3, QStringLiteral("6290000000017"));
    setBarcode(4, QStringLiteral("6290000000024"));
    open();

    cart.scanBarcode(QStringLiteral("٦٢٩١٠٤١٥٠٠٢١٣"));
    cart.scanBarcode(QStringLiteral(" 6291041500213\t"));
    cart.scanBarcode(QStringLiteral("AB12"));
    EXPECT_EQ(quantityOf(1), 2.0);
    EXPECT_EQ(quantityOf(2), 1.0);
    EXPECT_TRUE(shownToasts.empty());

    // Through the same rules as a press on the card: what is on hand, and
    // the cart's currency.
    for (int i = 0; i < 4; ++i) cart.scanBarcode(QStringLiteral("6291041500213"));
    EXPECT_EQ(quantityOf(1), 5.0);
    ASSERT_EQ(shownToasts.size(), 1u);
    EXPECT_EQ(shownToasts.back(), QStringLiteral("Only 5 in stock"));
    cart.scanBarcode(QStringLiteral("6290000000017"));  // currency 3
    EXPECT_EQ(shownToasts.back(), Messages::text("pos_invalid_currency"));
    EXPECT_EQ(quantityOf(3), 0.0);
}

TEST_F(CartTest, AnUnknownBarcodeIsNamedAndAnEmptyOneMatchesNothing) {
    addStore();  // no product has a barcode
    setBarcode(1, QStringLiteral("6291041500213"));
    open();
    cart.scanBarcode(QStringLiteral(" 4006381333931 "));
    ASSERT_EQ(shownToasts.size(), 1u);
    EXPECT_EQ(shownToasts[0], QStringLiteral("No product has the barcode 4006381333931"));
    // Products without a barcode are not found by an empty one.
    cart.scanBarcode(QString());
    cart.scanBarcode(QStringLiteral("  "));
    EXPECT_EQ(shownToasts.size(), 1u);
    EXPECT_FALSE(cart.hasActiveProducts());
}


// The lines as the views ask for them, over a catalogue larger than the
// blocks the cart reads at a time and the pages a search adds at a time.
class CartViewTest : public CartTest {
protected:
    // Products 1..n, "Item <i>" in currency 2 (odd) or 3 (even), five of
    // each on hand; every tenth with a category, every product a barcode.
    void addCatalogue(int n) {
        Transaction tx(shared->connection());
        for (int i = 1; i <= n; ++i) {
            addProduct(i, QStringLiteral("Item %1").arg(i), 1.0, i % 2 ? 2 : 3,
                       QStringLiteral("shelf %1").arg(i % 7));
            setBarcode(i, QStringLiteral("29%1").arg(i, 6, 10, QLatin1Char('0')));
            if (i % 10 == 0) {
                ProductCategory link;
                link.Id = i;
                link.CategoryId = 70;
                shared->productCategoryDao().insertProductCategory(link);
            }
            cart.serverQuantities.push_back(qty(i, kWarehouse, 5.0));
        }
        tx.commit();
    }
    // Every row the filter shows, its pages read to the end.
    std::vector<QString> allShownNames() {
        while (cart.shown.canFetchMore({})) {
            cart.shown.fetchMore({});
            QCoreApplication::processEvents();
        }
        std::vector<QString> out;
        for (int r = 0; r < cart.shown.rowCount(); ++r)
            out.push_back(cart.shown.data(cart.shown.index(r), Qt::DisplayRole).toString());
        return out;
    }
};

TEST_F(CartViewTest, TheRowsInViewFollowEveryFilterChange) {
    addCatalogue(450);
    open();
    QAbstractItemModelTester tester(&cart.shown,
                                    QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_EQ(cart.shown.rowCount(), 450);
    EXPECT_EQ(cart.shown.get(300).value(QStringLiteral("name")).toString(),
              QStringLiteral("Item 301"));
    struct Case {
        const char* name;
        std::function<void()> change;
        std::function<bool(int)> shows;  // by product number
    };
    const Case cases[] = {
        // Through the text index.
        {"search, indexed", [&] { cart.searchProduct(QStringLiteral("tem 1")); },
         [](int i) { return QString::number(i).startsWith(QLatin1Char('1')); }},
        // Letter case kept, also where the index is asked.
        {"search, other case", [&] { cart.searchProduct(QStringLiteral("item 1")); },
         [](int) { return false; }},
        // Too short for the index: the products are read in order.
        {"search, two letters", [&] { cart.searchProduct(QStringLiteral("13")); },
         [](int i) { return QString::number(i).contains(QStringLiteral("13")); }},
        {"search, nothing", [&] { cart.searchProduct(QStringLiteral("Qx7")); },
         [](int) { return false; }},
        {"category", [&] { cart.changeCategory(70); }, [](int i) { return i % 10 == 0; }},
        {"currency", [&] { cart.filterByCurrency(3); }, [](int i) { return i % 2 == 0; }},
        {"everything", [&] { cart.changeCategory(QVariant()); }, [](int) { return true; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        std::vector<QString> expected;
        for (int i = 1; i <= 450; ++i)
            if (c.shows(i)) expected.push_back(QStringLiteral("Item %1").arg(i));
        EXPECT_EQ(allShownNames(), expected);
    }
    // A search shows at most a page at once and the rest as the view scrolls.
    cart.searchProduct(QStringLiteral("Item"));
    EXPECT_LE(cart.shown.rowCount(), CartFilterModel::kPage);
    EXPECT_TRUE(cart.shown.canFetchMore({}));
    EXPECT_FALSE(cart.addOnlyShown());
    EXPECT_EQ(allShownNames().size(), 450u);
}

TEST_F(CartViewTest, ALineKeepsItsQuantityWhenItScrollsOutOfViewAndBack) {
    addCatalogue(4600);  // more lines than the cart keeps read
    open();
    cart.addProduct(1);
    cart.addProduct(4599);
    cart.scanBarcode(QStringLiteral("٢٩٠٠٠٠٠١"));  // product 1, in Arabic-Indic digits
    for (int r = 0; r < cart.shown.rowCount(); ++r)
        cart.shown.data(cart.shown.index(r), Qt::DisplayRole);  // every line scrolled past
    EXPECT_EQ(quantityOf(1), 2.0);
    EXPECT_EQ(cart.shown.get(0).value(QStringLiteral("quantity")).toDouble(), 2.0);
    EXPECT_EQ(cart.shown.get(0).value(QStringLiteral("name")).toString(), QStringLiteral("Item 1"));
    EXPECT_EQ(cart.shownActiveCount(), 2);
    EXPECT_EQ(cart.shownTotal(), 3.0);
    const auto r = cart.buildRequest();
    ASSERT_EQ(r.Items.size(), 2u);
    EXPECT_EQ(r.Items[0].ProductId, 1);
    EXPECT_EQ(r.Items[1].ProductId, 4599);
}

// A file written before the text index existed: its products are indexed
// when it is opened, and the triggers keep the index from then on.
TEST_F(CartViewTest, AFileMadeBeforeTheTextIndexFindsItsProducts) {
    addCatalogue(30);
    shared->connection().exec(QStringLiteral(
        "DROP TRIGGER Product_TextAdded; DROP TRIGGER Product_TextRemoved; "
        "DROP TRIGGER Product_TextChanged; DROP TABLE ProductText"));
    std::shared_ptr<MyAppDatabase> reopened = MyAppDatabase::openFile(shared->connection().path());
    OpenDatabase::set(reopened);
    addProduct(31, QStringLiteral("Item 31 late"), 1.0, 2);
    cart.serverQuantities.push_back(qty(31, kWarehouse, 5.0));
    open();
    cart.searchProduct(QStringLiteral("Item 2"));
    std::vector<QString> expected{QStringLiteral("Item 2")};
    for (int i = 20; i <= 29; ++i) expected.push_back(QStringLiteral("Item %1").arg(i));
    EXPECT_EQ(allShownNames(), expected);
    cart.searchProduct(QStringLiteral("31 late"));
    EXPECT_EQ(allShownNames(), std::vector<QString>{QStringLiteral("Item 31 late")});
    OpenDatabase::set(shared);
}

// The server's quantities may come after the first cards: the cards show
// the kept ones, or none (pending, not to be added), until they come; they
// then change in place, without a reset of the views.
class LateCart : public PointOfSaleProcessBloc {
public:
    std::vector<ProductQuantity> serverQuantities;
    bool answered = false;

protected:
    QCoro::Task<std::vector<ProductQuantity>> readQuantities(std::int64_t) override {
        while (!answered) co_await QCoro::sleepFor(std::chrono::milliseconds(5));
        co_return serverQuantities;
    }
};

TEST_F(CartViewTest, QuantitiesArrivingLateReplaceWhatTheCardsShowInPlace) {
    addStore();
    for (const bool kept : {false, true}) {
        SCOPED_TRACE(kept ? "quantities kept" : "nothing kept");
        LateCart late;
        // The first opening keeps the server's 8; the second shows them until
        // the server says 6.
        const double onHand = kept ? 6.0 : 8.0;
        late.serverQuantities = {qty(1, kWarehouse, onHand), qty(2, kWarehouse, 1.0)};
        QAbstractItemModelTester tester(&late.shown,
                                        QAbstractItemModelTester::FailureReportingMode::Fatal);
        QSignalSpy resets(&late.shown, &QAbstractItemModel::modelReset);
        late.setGuid(QStringLiteral("pos-1"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return late.state().isSuccess(); }, 5000));
        const int line = late.lines.lineOf(1);
        const QVariantMap before = late.shown.get(late.shown.shownRow(line));
        if (kept) {
            EXPECT_FALSE(late.quantitiesAsOf().isEmpty());
            EXPECT_FALSE(before.value(QStringLiteral("pending")).toBool());
            EXPECT_EQ(before.value(QStringLiteral("availableQuantity")).toDouble(), 8.0);
        } else {
            EXPECT_TRUE(before.value(QStringLiteral("pending")).toBool());
            late.addProduct(1);  // refused until the quantities come
            EXPECT_EQ(late.lines.quantity(line), 0.0);
        }
        QSignalSpy changes(&late.shown, &QAbstractItemModel::dataChanged);
        const int resetsBefore = resets.count();
        late.answered = true;
        ASSERT_TRUE(QTest::qWaitFor([&] { return late.lines.available(line) == onHand; }, 5000));
        EXPECT_EQ(resets.count(), resetsBefore);
        EXPECT_GE(changes.count(), 1);
        EXPECT_TRUE(late.quantitiesAsOf().isEmpty());
        EXPECT_FALSE(late.shown.get(late.shown.shownRow(line)).value(QStringLiteral("pending")).toBool());
        late.addProduct(1);
        EXPECT_EQ(late.lines.quantity(line), 1.0);
        late.clearCart();
        late.dispose();
        QTest::qWait(50);  // what this opening keeps is written
    }
}

}  // namespace
}  // namespace zeltra::testing
