/*
 * Turns DAO rows into the lists that editors and the cart choose from. A getter settles the store
 * if it needs one, reads its rows, and often passes them through one of three helpers:
 * baseObjectEntries swaps store rows for named base objects, localizedEntries builds entries with
 * translated names, and localizeProducts renames products in place. The two translating helpers
 * differ: products use the current user's language, the other lists take the first property in
 * whatever language. The object holds only a database reference, which must outlive it, and an
 * optional store.
 */
#include "db/AppRepository.h"

#include "db/CurrentSession.h"
#include "foundation/Contexts.h"
#include "foundation/Engine.h"
#include "i18n/Messages.h"

#include <algorithm>
#include <unordered_map>

namespace zeltra {

// A store given to the constructor wins even when it is 0, because the optional is tested for
// presence and not for its value.
std::int64_t AppRepository::storeId() const {
    if (store_) return *store_;
    return Engine::get<IStoreContext>()->storeId();
}

// The language comes from the current user even when the store was given to the constructor, so
// such a repository still depends on the session.
bool AppRepository::localized() {
    return currentUser().LangId != 1;
}

// The two callables read a product's id and return a reference to its name, so one routine serves
// Product and ProductCartEntry. Products with ids 7, 3, 7 sort to (3,1), (7,0), (7,2); a property
// for 7 finds (7,0) and renames only the product at index 0, and a later property for 7 overwrites
// that name.
template <class P, class Id, class Name>
void AppRepository::localizeProducts(std::vector<P>& products, Id id, Name name) {
    if (!localized()) return;
    // Each property, in order, renames the first product with its EntityId.
    // Properties of products that this store does not sell are left alone:
    // the download keeps the translations of every store's products.
    // Products by Id, the list order kept among equal ids (one array and
    // a binary search: a hash of 100,000 nodes costs more on a first call).
    std::vector<std::pair<std::int64_t, std::size_t>> byId;
    byId.reserve(products.size());
    for (std::size_t i = 0; i < products.size(); ++i) byId.emplace_back(id(products[i]), i);
    std::stable_sort(byId.begin(), byId.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [entity, value] :
         db_.localizedPropertyDao().findLocaleValuesByLocaleKeyGroupAndLang(
             QStringLiteral("Product"), currentUser().LangId)) {
        // lower_bound stops at the first id not below entity, which can be a larger id or the end,
        // so both tests are needed before renaming.
        const auto it = std::lower_bound(
            byId.begin(), byId.end(), entity,
            [](const auto& entry, std::int64_t e) { return entry.first < e; });
        if (it != byId.end() && it->first == entity) name(products[it->second]) = value;
    }
}

ProductsViewModel AppRepository::getProductsList() {
    ProductsViewModel vm;
    // The products and links are read by the store's mappings inside SQLite:
    // a catalogue's ids as an IN list would be parsed and bound in chunks.
    const std::int64_t store = storeId();
    vm.mappings = db_.storeProductMappingDao().findAllStoreProductMappingsByStoreId(store);
    std::erase_if(vm.mappings, [](const StoreProductMapping& m) { return m.ProductId == 0; });
    vm.products = db_.productDao().findProductsOfStore(store);

    localizeProducts(
        vm.products, [](const Product& p) { return p.Id; },
        [](Product& p) -> QString& { return p.Name; });
    vm.categories = db_.categoryDao().findAllCategories();
    vm.productCategories = db_.productCategoryDao().findAllProductCategoriesOfStore(store);
    return vm;
}

CartProducts AppRepository::getCartProducts() {
    CartProducts out;
    // Read once, so that products and category links belong to the same store even if the current
    // store changes between the queries.
    const std::int64_t store = storeId();
    // The call fills out.barcodes along with the products. Localizing afterwards changes names in
    // place and keeps the order, so pairing the two by position still holds.
    out.products = db_.productDao().findCartEntriesOfStore(store, out.barcodes);
    localizeProducts(
        out.products, [](const ProductCartEntry& p) { return p.id; },
        [](ProductCartEntry& p) -> QString& { return p.name; });
    out.categories = db_.categoryDao().findAllCategories();
    out.productCategories = db_.productCategoryDao().findAllProductCategoriesOfStore(store);
    return out;
}

// The store rows supply only their guids; ids and names come from the base objects. The entries
// therefore follow the order in which the DAO returns base objects, not the order of storeRows,
// and a guid without a base object gives no entry.
template <class R>
std::vector<DropDownEntry> AppRepository::baseObjectEntries(const std::vector<R>& storeRows) {
    std::vector<QString> guids;
    guids.reserve(storeRows.size());
    for (const auto& r : storeRows) guids.push_back(r.ObjectGuid);
    std::vector<DropDownEntry> out;
    for (const auto& b : db_.baseObjectDao().findBaseObjectsByObjectGuids(guids))
        if (b.Id > 0) out.push_back({b.Id, b.Name});
    return out;
}

std::vector<DropDownEntry> AppRepository::getCustomersList() {
    return customerEntries(db_.storeCustomerDao().findAllStoreCustomersByStoreId(storeId()));
}

std::vector<DropDownEntry> AppRepository::customerEntries(const std::vector<StoreCustomer>& customers) {
    return baseObjectEntries(customers);
}

std::vector<DropDownEntry> AppRepository::getEmployeesList() {
    return baseObjectEntries(db_.storeEmployeeDao().findAllStoreEmployeesByStoreId(storeId()));
}

std::vector<DropDownEntry> AppRepository::getWarehousesList() {
    return baseObjectEntries(db_.warehouseDao().findAllWarehousesByStoreId(storeId()));
}

// In language 1 the map stays empty, so each look-up misses and name(item) supplies the text. In
// another language, properties (5, A) and (5, B) with items 5 and 6 give (5, A) and (6, its stored
// name), since try_emplace ignores the second value for 5.
template <class R, class Name>
std::vector<DropDownEntry> AppRepository::localizedEntries(const std::vector<R>& items,
                                                           const QString& group, Name name) {
    std::unordered_map<std::int64_t, QString> firstValue;
    if (localized()) {
        // Every language of the group; the first property of an entity wins.
        for (const auto& p :
             db_.localizedPropertyDao().findAllLocalizedPropertiesByLocaleKeyGroup(group))
            firstValue.try_emplace(p.EntityId, p.LocaleValue);
    }
    std::vector<DropDownEntry> out;
    out.reserve(items.size());
    for (const auto& item : items) {
        // An item without a translation keeps its stored name.
        const auto it = firstValue.find(item.Id);
        out.push_back({item.Id, it != firstValue.end() ? it->second : name(item)});
    }
    return out;
}

std::vector<AccountingClass> AppRepository::getAccountingClasses() {
    return db_.accountingClassDao().findAllAccountingClasses(storeId());
}

std::vector<DropDownEntry> AppRepository::getAccountingClassesList() {
    std::vector<AccountingClass> classes;
    // The loop keeps the returned vector alive until it ends, so its elements can be moved out
    // instead of copied.
    for (auto& c : getAccountingClasses())
        if (c.Id >= 1) classes.push_back(std::move(c));
    return localizedEntries(classes, QStringLiteral("AccountingClass"),
                            [](const AccountingClass& c) { return c.Name; });
}

std::vector<Country> AppRepository::getCountries() {
    return db_.countryDao().findAllCountries();
}

std::vector<DropDownEntry> AppRepository::getCountriesList() {
    return localizedEntries(getCountries(), QStringLiteral("Country"),
                            [](const Country& c) { return c.Name; });
}

std::vector<DropDownEntry> AppRepository::getTopLevelCountriesList() {
    auto rows = getCountries();
    // A missing parent and a parent of 0 both mean top level: of rows with ParentId null, 0 and
    // 12, the first two stay.
    std::erase_if(rows, [](const Country& c) { return c.ParentId.value_or(0) != 0; });
    return localizedEntries(rows, QStringLiteral("Country"), [](const Country& c) { return c.Name; });
}

// The rows come from the country table, but their translations are looked up under StateProvince;
// one stored only under Country does not show here.
std::vector<DropDownEntry> AppRepository::getStatesList(std::int64_t parentId) {
    return localizedEntries(db_.countryDao().findByParentId(parentId),
                            QStringLiteral("StateProvince"),
                            [](const Country& c) { return c.Name; });
}

std::vector<StoreCurrencyMapping> AppRepository::getCurrencies() {
    return db_.storeCurrencyMappingDao().findAllCurrencies(storeId());
}

std::vector<DropDownEntry> AppRepository::getCurrenciesList() {
    std::vector<DropDownEntry> out;
    for (const auto& c : getCurrencies()) out.push_back({c.CurrencyId, c.CurrencyCode});
    return out;
}

std::vector<DropDownEntry> AppRepository::getStoreCategoriesList() {
    std::vector<DropDownEntry> out;
    for (const auto& s : db_.storeCategoryDao().findAllStoreCategories())
        out.push_back({s.id, s.name});
    return out;
}

// Names are passed on as the DAO returns them; unlike the country lists, this one does not go
// through localizedEntries.
std::vector<DropDownEntry> AppRepository::getCategoriesList() {
    std::vector<DropDownEntry> out;
    for (const auto& c : db_.categoryDao().findAllCategories()) out.push_back({c.Id, c.Name});
    return out;
}

std::vector<DropDownEntry> AppRepository::getProductList() {
    std::vector<DropDownEntry> out;
    // Two columns, not whole records: a store may sell a whole catalogue.
    auto rows = db_.productDao().findIdNamesOfStore(storeId());
    out.reserve(rows.size());
    // rows is a local, non-const vector, so each name is moved into its entry. No translation is
    // applied here, unlike in getProductsList.
    for (auto& [id, name] : rows) out.push_back({id, std::move(name)});
    return out;
}

// The values are written out beside the texts, so entries can be reordered without changing what a
// value means; renumbering them would change it.
std::vector<DropDownEntry> AppRepository::getEmploymentTypesList() {
    return {{1, Messages::text("employmentTypes_Part_time")},
            {2, Messages::text("employmentTypes_Full_time")},
            {3, Messages::text("employmentTypes_Seasonal")},
            {4, Messages::text("employmentTypes_Temporary")},
            {5, Messages::text("employmentTypes_Leased")}};
}

std::vector<DropDownEntry> AppRepository::getHoursTypesList() {
    return {{1, Messages::text("hoursTypes_Daily")},
            {2, Messages::text("hoursTypes_Weekly")},
            {3, Messages::text("hoursTypes_Monthly")}};
}

}  // namespace zeltra
