// The product editor and list over a real database file: the base-product
// rule, a new product's rows, saving twice, a save after the upload gave the
// product its id, category links of products not yet uploaded, the list's
// model and filter, and leaving the screen while work runs.

#include "db_fixture.h"

#include "Outcome.h"
#include "business/products/ProductBlocs.h"
#include "db/AppRepository.h"
#include "db/OpenDatabase.h"
#include "db/QuantityCache.h"

#include <QAbstractItemModelTester>
#include <QTest>

namespace zeltra::testing {
namespace {

using zeltra::test::finish;
using zeltra::test::must;
using namespace Qt::StringLiterals;

class ProductsTest : public OpenDbTest {
protected:
    // A product of the store as the download leaves it (a server id, its
    // mapping with the same ObjectGuid).
    Product addProduct(const QString& guid, std::int64_t id, const QString& name,
                       std::optional<std::int64_t> base = std::nullopt,
                       const QString& description = {}, std::int64_t store = 7) {
        Product p = Product::createEmpty();
        p.ObjectGuid = guid;
        p.Id = id;
        p.Name = name;
        p.ShortDescription = description;
        p.BaseProductId = base;
        p.TransferStatusId = id == 0 ? kTransferPending : kTransferDone;
        shared->productDao().insertProduct(p);
        StoreProductMapping m = StoreProductMapping::createEmpty();
        m.ObjectGuid = guid;
        m.ProductId = id;
        m.StoreId = store;
        m.Price = 3.5;
        shared->storeProductMappingDao().insertStoreProductMapping(m);
        return p;
    }
    void addCategory(std::int64_t id, const QString& name) {
        Category c;
        c.Id = id;
        c.Name = name;
        shared->categoryDao().insertCategory(c);
    }
    static bool loaded(ProductDataBloc& bloc) {
        return QTest::qWaitFor([&] { return bloc.loaded(); }, 5000) && !bloc.missing();
    }
    static std::vector<std::int64_t> values(const OptionList& options) {
        std::vector<std::int64_t> out;
        for (const auto& e : options.entries()) out.push_back(e.value);
        return out;
    }
    std::size_t mappingsOfStore() {
        return shared->storeProductMappingDao().findAllStoreProductMappingsByStoreId(7).size();
    }
};

// The base product: an absent one is shown as 0 (the placeholder) and 0 is
// saved as absent; the options are the store's uploaded products but never
// the product itself.
TEST_F(ProductsTest, BaseProductIsZeroForNoneAndNeverItself) {
    addProduct(QStringLiteral("p-6"), 6, QStringLiteral("Flour 1 kg"));
    addProduct(QStringLiteral("p-7"), 7, QStringLiteral("Flour 5 kg"), 6);
    addProduct(QStringLiteral("p-new"), 0, QStringLiteral("Not yet uploaded"));
    addProduct(QStringLiteral("p-9"), 9, QStringLiteral("Other store"), std::nullopt, {}, 8);

    const struct {
        const char* guid;
        std::int64_t loadedAs;
        std::int64_t chosen;
        std::optional<std::int64_t> saved;
        std::vector<std::int64_t> options;
    } cases[] = {
        {"p-6", 0, 0, std::nullopt, {7}}, {"p-6", 0, 7, 7, {7}},      {"p-7", 6, 6, 6, {6}},
        {"p-7", 6, 0, std::nullopt, {6}}, {"p-new", 0, 6, 6, {6, 7}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.guid) + " chose " + std::to_string(c.chosen));
        ProductDataBloc bloc(QString::fromLatin1(c.guid));
        ASSERT_TRUE(loaded(bloc));
        EXPECT_EQ(bloc.baseProductId.value(), c.loadedAs);
        EXPECT_EQ(values(bloc.baseProductsList.value()), c.options);
        bloc.changeBaseProductId(QVariant::fromValue<qlonglong>(c.chosen));
        ASSERT_TRUE(must(bloc.saveAsync()));
        EXPECT_EQ(shared->productDao().findProductByGuid(bloc.guid())->BaseProductId, c.saved);
    }
}

TEST_F(ProductsTest, ANewProductStartsWithTheEmptyRowsOfTheCurrentStore) {
    addCategory(1, QStringLiteral("Bakery"));
    ProductDataBloc bloc;
    ASSERT_TRUE(loaded(bloc));
    EXPECT_EQ(bloc.name.value(), QString());
    EXPECT_EQ(bloc.baseQuantity.value(), 1.0);
    EXPECT_EQ(bloc.shippingCalculationTypeId.value(), 1);
    EXPECT_EQ(bloc.baseProductId.value(), 0);
    EXPECT_TRUE(bloc.IsShipEnabled.value());
    EXPECT_FALSE(bloc.IsFreeShipping.value());
    EXPECT_EQ(bloc.Price.value(), 0.0);
    EXPECT_EQ(bloc.categoriesList.value().size(), 1);
    EXPECT_TRUE(bloc.categoryIds.value().empty());
    EXPECT_EQ(bloc.record.mapping.StoreId, 7);
    EXPECT_EQ(bloc.record.mapping.OrderMaximumQuantity, 1000.0);
    EXPECT_EQ(bloc.record.product.Id, 0);
}

// The first save inserts both rows (the mapping with the product's
// ObjectGuid and the current store) and the category links, the second
// updates them; the columns without a field stay as they were.
TEST_F(ProductsTest, SavingTwiceInsertsThenUpdatesBothRows) {
    addCategory(1, QStringLiteral("Bakery"));
    addCategory(2, QStringLiteral("Dairy"));
    ProductDataBloc bloc;
    ASSERT_TRUE(loaded(bloc));
    bloc.changeName(QStringLiteral("Labneh 500 g"));
    bloc.changePrice(4.25);
    bloc.changeCurrencyId(3);
    bloc.changeWeight(0.5);
    bloc.changeCategory(1, true);
    bloc.changeCategory(2, true);
    ASSERT_TRUE(must(bloc.saveAsync()));
    const QString guid = bloc.guid();
    ASSERT_FALSE(guid.isEmpty());

    auto product = shared->productDao().findProductByGuid(guid);
    auto mapping = shared->storeProductMappingDao().findStoreProductMappingByGuid(guid);
    ASSERT_TRUE(product && mapping);
    EXPECT_EQ(product->Name, "Labneh 500 g");
    EXPECT_EQ(product->Weight, 0.5);
    EXPECT_EQ(product->TransferStatusId, kTransferPending);
    EXPECT_EQ(product->Id, 0);
    EXPECT_EQ(mapping->StoreId, 7);
    EXPECT_EQ(mapping->ProductId, 0);
    EXPECT_EQ(mapping->Price, 4.25);
    EXPECT_EQ(mapping->CurrencyId, 3);
    EXPECT_EQ(mapping->OrderMaximumQuantity, 1000.0);
    const auto key = productLinkKey(0, guid);
    EXPECT_EQ(shared->productCategoryDao().findCategoryIdsOfProduct(key),
              (std::vector<std::int64_t>{1, 2}));

    // Marked as sent meanwhile: the next save marks it for upload again.
    product->TransferStatusId = kTransferDone;
    shared->productDao().updateProduct(*product);
    bloc.changePrice(5.0);
    bloc.changeIsFreeShipping(true);
    bloc.changeCategory(1, false);
    ASSERT_TRUE(must(bloc.saveAsync()));
    EXPECT_EQ(bloc.guid(), guid);
    EXPECT_EQ(mappingsOfStore(), 1u);
    EXPECT_EQ(shared->productDao().findAllProductsByTransferStatusId(kTransferPending).size(), 1u);
    mapping = shared->storeProductMappingDao().findStoreProductMappingByGuid(guid);
    EXPECT_EQ(mapping->Price, 5.0);
    EXPECT_TRUE(mapping->IsFreeShipping);
    EXPECT_EQ(shared->productCategoryDao().findCategoryIdsOfProduct(key),
              (std::vector<std::int64_t>{2}));
}

// The upload gave the product its server id while the form was open: the
// next save keeps that id in both rows, and the links follow it.
TEST_F(ProductsTest, ASaveAfterTheUploadKeepsTheServerId) {
    addCategory(4, QStringLiteral("Rice"));
    ProductDataBloc bloc;
    ASSERT_TRUE(loaded(bloc));
    bloc.changeName(QStringLiteral("Basmati 5 kg"));
    bloc.changeCategory(4, true);
    ASSERT_TRUE(must(bloc.saveAsync()));
    const QString guid = bloc.guid();

    // What the upload writes when the server accepts the product.
    auto product = *shared->productDao().findProductByGuid(guid);
    auto mapping = *shared->storeProductMappingDao().findStoreProductMappingByGuid(guid);
    shared->productCategoryDao().moveProductCategories(productLinkKey(0, guid), 900);
    product.Id = 900;
    product.TransferStatusId = kTransferDone;
    mapping.ProductId = 900;
    shared->productDao().updateProduct(product);
    shared->storeProductMappingDao().updateStoreProductMapping(mapping);

    bloc.changeName(QStringLiteral("Basmati rice 5 kg"));
    ASSERT_TRUE(must(bloc.saveAsync()));
    product = *shared->productDao().findProductByGuid(guid);
    EXPECT_EQ(product.Id, 900);
    EXPECT_EQ(product.TransferStatusId, kTransferPending);
    EXPECT_EQ(shared->storeProductMappingDao().findStoreProductMappingByGuid(guid)->ProductId, 900);
    EXPECT_EQ(shared->productCategoryDao().findCategoryIdsOfProduct(900),
              (std::vector<std::int64_t>{4}));
    EXPECT_TRUE(
        shared->productCategoryDao().findCategoryIdsOfProduct(productLinkKey(0, guid)).empty());
}

// Products not yet uploaded all have Id 0; their links are kept apart, and
// the till's look-up leaves them out (it pairs mappings by ProductId).
TEST_F(ProductsTest, ProductsWithoutServerIdKeepApartAndStayOutOfTheTill) {
    addCategory(1, QStringLiteral("Bakery"));
    addCategory(2, QStringLiteral("Dairy"));
    addProduct(QStringLiteral("p-5"), 5, QStringLiteral("Sent"));
    const std::int64_t category[] = {1, 2};
    QString guids[2];
    for (int i = 0; i < 2; ++i) {
        ProductDataBloc bloc;
        ASSERT_TRUE(loaded(bloc));
        bloc.changeName(QStringLiteral("New %1").arg(i));
        bloc.changeCategory(QVariant::fromValue<qlonglong>(category[i]), true);
        ASSERT_TRUE(must(bloc.saveAsync()));
        guids[i] = bloc.guid();
    }
    for (int i = 0; i < 2; ++i) {
        const auto key = productLinkKey(0, guids[i]);
        EXPECT_LT(key, 0);
        EXPECT_EQ(shared->productCategoryDao().findCategoryIdsOfProduct(key),
                  std::vector<std::int64_t>{category[i]});
        // Reopened, each shows its own category.
        ProductDataBloc again(guids[i]);
        ASSERT_TRUE(loaded(again));
        EXPECT_EQ(again.categoryIds.value(), std::vector<std::int64_t>{category[i]});
    }
    EXPECT_NE(productLinkKey(0, guids[0]), productLinkKey(0, guids[1]));
    EXPECT_EQ(productLinkKey(5, guids[0]), 5);

    const ProductsViewModel till = AppRepository(*shared).getProductsList();
    ASSERT_EQ(till.products.size(), 1u);
    EXPECT_EQ(till.products[0].Id, 5);
    ASSERT_EQ(till.mappings.size(), 1u);
    EXPECT_EQ(till.mappings[0].ProductId, 5);
}

TEST_F(ProductsTest, AGuidWithoutBothRowsLeavesTheFieldsWaitingAndWritesNothing) {
    Product orphan = Product::createEmpty();
    orphan.ObjectGuid = QStringLiteral("p-orphan");
    shared->productDao().insertProduct(orphan);
    for (const char* guid : {"missing", "p-orphan"}) {
        SCOPED_TRACE(guid);
        ProductDataBloc bloc(QString::fromLatin1(guid));
        // The load has run and found nothing to edit.
        ASSERT_TRUE(QTest::qWaitFor([&] { return bloc.missing(); }, 5000));
        EXPECT_FALSE(bloc.loaded());
        EXPECT_FALSE(bloc.nameValue().isValid());
        EXPECT_FALSE(bloc.PriceValue().isValid());
        EXPECT_FALSE(bloc.baseProductsListValue().isValid());
        EXPECT_FALSE(must(bloc.saveAsync()));
    }
    EXPECT_EQ(mappingsOfStore(), 0u);
}

// The list: the store's products (uploaded ones by Id, new ones by their
// ObjectGuid), each with its price in the store's currency, its barcode, the
// stock the server last gave and a mark on those waiting for upload; the
// filter on the name, the short description or a barcode, as typed or
// scanned (a line break after it does not count).
TEST_F(ProductsTest, TheListFindsAProductByNameOrShortDescription) {
    Product labneh = addProduct(QStringLiteral("p-1"), 1, QStringLiteral("Labneh"), std::nullopt,
                                QStringLiteral("Strained yoghurt"));
    labneh.Barcode = QStringLiteral("6281000000017");
    shared->productDao().updateProduct(labneh);
    addProduct(QStringLiteral("p-2"), 2, QStringLiteral("Yoghurt drink"));
    addProduct(QStringLiteral("p-3"), 0, QStringLiteral("Khubz"), std::nullopt,
               QStringLiteral("Flat bread"));
    addProduct(QStringLiteral("p-4"), 0, QStringLiteral("Other store's bread"), std::nullopt, {},
               8);
    StoreCurrencyMapping usd;
    usd.StoreId = 7;
    usd.CurrencyId = 0;  // the mappings' currency
    usd.CurrencyCode = QStringLiteral("USD");
    shared->storeCurrencyMappingDao().insertCurrency(usd);
    // Stock of Labneh in two warehouses; none known of the others.
    QuantityCache(*shared).savePacked(7, packQuantities({{1, 10, 4}, {1, 11, 2.5}}),
                                      QStringLiteral("2026-01-01T00:00:00Z"));

    ProductListBloc bloc;
    QAbstractItemModelTester tester(bloc.rowsModel(),
                                    QAbstractItemModelTester::FailureReportingMode::Fatal);
    finish(bloc.load());
    ASSERT_TRUE(bloc.state().isSuccess());
    ASSERT_EQ(bloc.shown.count(), 3);
    EXPECT_FALSE(bloc.shown.get(0)["pending"].toBool());
    EXPECT_TRUE(bloc.shown.get(2)["pending"].toBool());
    EXPECT_EQ(bloc.shown.get(0)["price"].toString(), u"3.50\u00A0USD"_qs);
    EXPECT_EQ(bloc.shown.get(0)["barcode"].toString(), QStringLiteral("6281000000017"));
    EXPECT_EQ(bloc.shown.get(0)["stock"].toString(), QStringLiteral("6.5"));
    EXPECT_EQ(bloc.shown.get(1)["stock"].toString(), QString());
    EXPECT_EQ(bloc.shown.get(2)["price"].toString(), u"3.50\u00A0USD"_qs);

    const struct {
        const char* text;
        std::vector<const char*> names;
    } cases[] = {
        {"", {"Labneh", "Yoghurt drink", "Khubz"}},
        {"oghurt", {"Labneh", "Yoghurt drink"}},  // description, then name
        {"y", {"Labneh"}},
        {"yo", {"Labneh"}},                  // a longer text: fewer rows
        {"o", {"Labneh", "Yoghurt drink"}},  // a shorter one: more again
        {"bread", {"Khubz"}},
        {"Bread", {}},  // same letter case, as the other lists
        {"Zaatar", {}},
        {"Labneh\n", {"Labneh"}},        // Enter in the filter
        {"6281000000017", {"Labneh"}},   // a barcode
        {"6281000000017\n", {"Labneh"}}, // as a scanner types it
        {"628100", {}},                  // a barcode is matched whole
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        bloc.changeName(QString::fromUtf8(c.text));
        std::vector<std::string> shown;
        for (int i = 0; i < bloc.shown.count(); ++i)
            shown.push_back(bloc.shown.get(i)["name"].toString().toStdString());
        EXPECT_EQ(shown, std::vector<std::string>(c.names.begin(), c.names.end()));
    }

    // Read again (the screen rebuilt), the filter stays applied.
    finish(bloc.load());
    EXPECT_EQ(bloc.shown.count(), 0);
}

// The screen goes away while its editor loads or saves: the save still
// writes both rows, and nothing touches the freed editor or list.
TEST_F(ProductsTest, LeavingTheScreenWhileWorkRuns) {
    addProduct(QStringLiteral("p-1"), 1, QStringLiteral("Labneh"));
    auto* bloc = new ProductDataBloc;
    ASSERT_TRUE(loaded(*bloc));
    bloc->changeName(QStringLiteral("Late Leaver"));
    const QString guid = bloc->record.product.ObjectGuid;
    bloc->save();
    EXPECT_TRUE(bloc->saving());
    bloc->dispose();
    delete bloc;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return shared->storeProductMappingDao().findStoreProductMappingByGuid(guid).has_value();
        },
        5000));
    EXPECT_EQ(shared->productDao().findProductByGuid(guid)->Name, "Late Leaver");

    auto* loading = new ProductDataBloc(QStringLiteral("p-1"));
    QTest::qWait(0);  // the load is now on the database thread
    delete loading;
    auto* list = new ProductListBloc;
    list->getList();
    delete list;
    // An editor opened after both ends its load after their reads have come
    // back (the database thread takes its jobs in order): by then the freed
    // ones have met their guards.
    ProductDataBloc after(QStringLiteral("missing"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return after.missing(); }, 5000));
}

}  // namespace
}  // namespace zeltra::testing
