// Repository look-ups: the point-of-sale product list, the option lists and
// their localized names.

#include "db_fixture.h"

#include "db/AppRepository.h"
#include "db/CurrentSession.h"

#include <map>

namespace zeltra::testing {
namespace {

// Seeds the rows that the look-ups are asked for and ties a repository to the test's database. The
// expected lists hold the rows of store 7, yet nothing in this class chooses the current store, so
// it has to be 7 before a test body runs.
class RepositoryTest : public DbTest {
protected:
    void SetUp() override {
        // Must come first, because db is dereferenced on the next line.
        DbTest::SetUp();
        repo = std::make_unique<AppRepository>(*db);
        // Store 7 sells products 1, 2 and a local one (Id 0); store 8 sells product 3.
        for (auto [id, store] : std::vector<std::pair<int, int>>{{1, 7}, {2, 7}, {0, 7}, {3, 8}}) {
            // ObjectGuid is the key of the Product table and the loop sets none, so the four rows
            // stay apart only if createEmpty gives each its own.
            Product p = Product::createEmpty();
            p.Id = id;
            p.Name = QStringLiteral("product %1").arg(id);
            db->productDao().insertProduct(p);
            StoreProductMapping m = StoreProductMapping::createEmpty();
            // The mapping shares the product's ObjectGuid, which is the one tie between the two
            // rows for the local product: its ProductId is 0.
            m.ObjectGuid = p.ObjectGuid;
            m.ProductId = id;
            m.StoreId = store;
            db->storeProductMappingDao().insertStoreProductMapping(m);
        }
        db->categoryDao().saveAll(std::vector<Category>{{1, "Drinks"}, {2, "Food"}});
        // Pairs of product and category. Products 1 and 3 share category 1, so a list for store 7
        // has to drop the link {3, 1} while keeping that category.
        db->productCategoryDao().saveAll(std::vector<ProductCategory>{{1, 1}, {2, 2}, {3, 1}});
    }
    void TearDown() override {
        // The current user outlives a test, so a LangId set in one test would otherwise change the
        // names seen by the next.
        currentUser() = User{};
        DbTest::TearDown();
    }
    // The argument order differs from the row's: group comes before entity here, but after entity
    // and language in LocalizedProperty. The locale key is fixed to "Name".
    void translate(std::int64_t id, const char* group, std::int64_t entity, std::int64_t lang,
                   const char* value) {
        db->localizedPropertyDao().insertLocalizedProperty(
            LocalizedProperty{id, entity, lang, group, "Name", value});
    }
    std::unique_ptr<AppRepository> repo;
};

// Sorting makes the comparison independent of the list's order. Duplicates are kept, so a product
// listed twice still fails the test.
std::vector<std::int64_t> productIds(const ProductsViewModel& vm) {
    std::vector<std::int64_t> ids;
    for (const auto& p : vm.products) ids.push_back(p.Id);
    std::sort(ids.begin(), ids.end());
    return ids;
}

TEST_F(RepositoryTest, ProductsListOfTheCurrentStore) {
    translate(1, "Product", 1, 2, "منتج 1");
    const ProductsViewModel vm = repo->getProductsList();
    // Product 0 (made here, not yet uploaded) and its mapping are left out:
    // the till pairs mappings with products by ProductId.
    EXPECT_EQ(productIds(vm), (std::vector<std::int64_t>{1, 2}));
    // Store 7 has three mappings at this point; the one with ProductId 0 is the one missing.
    EXPECT_EQ(vm.mappings.size(), 2u);
    for (const auto& m : vm.mappings) EXPECT_EQ(m.StoreId, 7);
    EXPECT_EQ(vm.categories.size(), 2u);
    EXPECT_EQ(vm.productCategories.size(), 2u);  // not product 3's link
    for (const auto& p : vm.products) EXPECT_EQ(p.Name, QStringLiteral("product %1").arg(p.Id));

    // Product 3 mapped into store 7 as well, twice: listed once, with its link.
    for (const char* guid : {"m-3-7-a", "m-3-7-b"}) {
        // The guid is the key, so two different guids allow two mappings for the same product and
        // store.
        StoreProductMapping m = StoreProductMapping::createEmpty();
        m.ObjectGuid = guid;
        m.ProductId = 3;
        m.StoreId = 7;
        db->storeProductMappingDao().insertStoreProductMapping(m);
    }
    const ProductsViewModel more = repo->getProductsList();
    EXPECT_EQ(productIds(more), (std::vector<std::int64_t>{1, 2, 3}));
    // Mappings are not merged: 2 from before plus the 2 new ones make 4, while product 3 and its
    // category link appear once.
    EXPECT_EQ(more.mappings.size(), 4u);
    EXPECT_EQ(more.productCategories.size(), 3u);
}

TEST_F(RepositoryTest, ProductNamesInTheUsersLanguage) {
    translate(1, "Product", 1, 2, "أول");
    translate(2, "Product", 1, 3, "premier");  // another language
    translate(3, "Product", 3, 2, "ثالث");     // a product of another store
    translate(4, "Country", 2, 2, "بلد");      // another group
    translate(5, "Product", 2, 2, "ثاني-أ");
    translate(6, "Product", 2, 2, "ثاني-ب");  // later properties win
    currentUser().LangId = 2;
    const ProductsViewModel vm = repo->getProductsList();
    // The map would hide a product listed twice, which is why the number of products is checked
    // separately at the end.
    std::map<std::int64_t, QString> names;
    for (const auto& p : vm.products) names[p.Id] = p.Name;
    EXPECT_EQ(names[1], "أول");
    EXPECT_EQ(names[2], "ثاني-ب");
    EXPECT_EQ(vm.products.size(), 2u);
}

TEST_F(RepositoryTest, PartyListsLeaveOutRowsWithoutServerId) {
    // Adds the base object with the name and server id, then lets the caller add the store's row
    // under the same guid. That guid is what links the two here, as the store rows are given no
    // party id.
    auto party = [&](const char* guid, std::int64_t id, const char* name, auto addStoreRow) {
        BaseObject b = BaseObject::createEmpty(100);
        b.ObjectGuid = guid;
        b.Id = id;
        b.Name = name;
        db->baseObjectDao().addOrUpdate(b);
        addStoreRow(QString::fromLatin1(guid));
    };
    auto customer = [&](std::int64_t store) {
        // The store is captured by value because the returned function runs after customer() has
        // returned.
        return [this, store](const QString& guid) {
            StoreCustomer c = StoreCustomer::createEmpty();
            c.ObjectGuid = guid;
            c.StoreId = store;
            db->storeCustomerDao().insertStoreCustomer(c);
        };
    };
    party("c1", 11, "Huda", customer(7));
    party("c2", 0, "Local only", customer(7));
    party("c3", 13, "Other store", customer(8));
    party("e1", 21, "Omar", [this](const QString& guid) {
        StoreEmployee e = StoreEmployee::createEmpty();
        e.ObjectGuid = guid;
        e.StoreId = 7;
        db->storeEmployeeDao().insertStoreEmployee(e);
    });
    party("w1", 31, "Main", [this](const QString& guid) {
        Warehouse w = Warehouse::createEmpty();
        w.ObjectGuid = guid;
        db->warehouseDao().insertWarehouse(w);
    });
    // c2 is dropped for its Id 0 and c3 for belonging to store 8, which leaves c1.
    EXPECT_EQ(repo->getCustomersList(), (std::vector<DropDownEntry>{{11, "Huda"}}));
    EXPECT_EQ(repo->getEmployeesList(), (std::vector<DropDownEntry>{{21, "Omar"}}));
    EXPECT_EQ(repo->getWarehousesList(), (std::vector<DropDownEntry>{{31, "Main"}}));
    EXPECT_EQ(repo->getProductList(),
              (std::vector<DropDownEntry>{{1, "product 1"}, {2, "product 2"}}));
}

TEST_F(RepositoryTest, LocalizedOptionLists) {
    // One table holds three levels through ParentId: Abdali (100) lies under Amman (10), which
    // lies under Jordan (1).
    db->countryDao().saveAll(std::vector<Country>{{1, "Jordan", std::nullopt},
                                                  {2, "Iraq", std::nullopt},
                                                  {10, "Amman", 1},
                                                  {100, "Abdali", 10}});
    db->accountingClassDao().saveAll(std::vector<AccountingClass>{
        {0, "none", 7}, {-1, "negative", 7}, {4, "Cash", 7}, {5, "Other", 8}});
    translate(1, "Country", 1, 1, "Jordan (en)");  // first property wins, whatever its language
    translate(2, "Country", 1, 2, "الأردن");
    // The group decides where a translation shows: this one renames row 10 in the list of states,
    // while the list of countries keeps "Amman" for the same row.
    translate(3, "StateProvince", 10, 2, "عمان");
    translate(4, "AccountingClass", 4, 2, "نقد");

    struct Case {
        std::int64_t lang;
        std::vector<DropDownEntry> countries, states, districts, classes;
    };
    // Language 1 gets the stored names, even for country 1, which has a property in that language.
    // Language 2 gets "Jordan (en)" for it, since property 1 comes before property 2.
    const std::vector<Case> cases = {
        {1,
         {{1, "Jordan"}, {2, "Iraq"}, {10, "Amman"}, {100, "Abdali"}},
         {{10, "Amman"}},
         {{100, "Abdali"}},
         {{4, "Cash"}}},
        {2,
         {{1, "Jordan (en)"}, {2, "Iraq"}, {10, "Amman"}, {100, "Abdali"}},
         {{10, "عمان"}},
         {{100, "Abdali"}},
         {{4, "نقد"}}},
    };
    for (const auto& c : cases) {
        currentUser().LangId = c.lang;
        EXPECT_EQ(repo->getCountriesList(), c.countries) << "language " << c.lang;
        EXPECT_EQ(repo->getStatesList(1), c.states) << "language " << c.lang;
        // The same method gives the districts when it is passed a state's id: the children of 10
        // are {100}.
        EXPECT_EQ(repo->getStatesList(10), c.districts) << "language " << c.lang;
        EXPECT_EQ(repo->getAccountingClassesList(), c.classes) << "language " << c.lang;
    }
    // Unlike the option list, this keeps ids 0 and -1, so store 7 has three classes; the fourth
    // belongs to store 8.
    EXPECT_EQ(repo->getAccountingClasses().size(), 3u);
}

TEST_F(RepositoryTest, CurrenciesCategoriesAndFixedLists) {
    // The first value is the store, so EUR of store 8 must not be offered.
    db->storeCurrencyMappingDao().saveAll(std::vector<StoreCurrencyMapping>{
        {7, 1, "JOD", 1.0}, {7, 2, "USD", 0.71}, {8, 3, "EUR", 0.8}});
    EXPECT_EQ(repo->getCurrenciesList(), (std::vector<DropDownEntry>{{1, "JOD"}, {2, "USD"}}));
    db->storeCategoryDao().saveAll(
        std::vector<Sector>{{3, "Grocery", 1}, {4, "Pharmacy", std::nullopt}});
    EXPECT_EQ(repo->getStoreCategoriesList(),
              (std::vector<DropDownEntry>{{3, "Grocery"}, {4, "Pharmacy"}}));
    EXPECT_EQ(
        AppRepository::getEmploymentTypesList(),
        (std::vector<DropDownEntry>{
            {1, "Part time"}, {2, "Full time"}, {3, "Seasonal"}, {4, "Temporary"}, {5, "Leased"}}));
    EXPECT_EQ(AppRepository::getHoursTypesList(),
              (std::vector<DropDownEntry>{{1, "Daily"}, {2, "Weekly"}, {3, "Monthly"}}));
}

}  // namespace
}  // namespace zeltra::testing
