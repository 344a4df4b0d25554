#pragma once

// Read-only look-ups shared by the editors and the point of sale. Every call
// reads the database afresh, the current store from IStoreContext and the
// language from the current user (LangId 1 keeps the stored names; any other
// language takes the localized ones).

#include "db/MyAppDatabase.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace zeltra {

// One entry of a drop-down list.
struct DropDownEntry {
    std::int64_t value = 0;
    QString text;
    bool operator==(const DropDownEntry&) const = default;
};

// What the point of sale sells from: the current store's products and
// mappings, all categories and the category links of those products.
struct ProductsViewModel {
    std::vector<Product> products;
    std::vector<StoreProductMapping> mappings;
    std::vector<Category> categories;
    std::vector<ProductCategory> productCategories;
};

// What the point of sale's cart sells from: the store's products with their
// price and currency, all categories and the category links of those
// products.
struct CartProducts {
    std::vector<ProductCartEntry> products;
    PackedTexts barcodes;  // of each product, as stored
    std::vector<Category> categories;
    std::vector<ProductCategory> productCategories;
};

class AppRepository {
public:
    explicit AppRepository(MyAppDatabase& db) : db_(db) {}
    // For work on the database thread: the store is given, not read from
    // IStoreContext.
    AppRepository(MyAppDatabase& db, std::int64_t storeId) : db_(db), store_(storeId) {}

    // Product names localized from group "Product" in the user's language.
    // Only products with a server id and their mappings: the cart pairs a
    // mapping with its product by ProductId, which is 0 for every product
    // not yet uploaded.
    ProductsViewModel getProductsList();
    // The same products as getProductsList, read as the cart shows them (no
    // whole records: a store may sell a whole catalogue); names localized
    // the same way.
    CartProducts getCartProducts();

    // Base objects of the current store's customers, employees, warehouses:
    // one entry per base object with a server id (Id > 0).
    std::vector<DropDownEntry> getCustomersList();
    // The drop-down entries of the store's customers already read.
    std::vector<DropDownEntry> customerEntries(const std::vector<StoreCustomer>& customers);
    std::vector<DropDownEntry> getEmployeesList();
    std::vector<DropDownEntry> getWarehousesList();

    std::vector<AccountingClass> getAccountingClasses();
    // Classes with Id >= 1, names localized from group "AccountingClass".
    std::vector<DropDownEntry> getAccountingClassesList();
    std::vector<Country> getCountries();
    // Names localized from group "Country".
    std::vector<DropDownEntry> getCountriesList();
    // The countries alone: the rows without a parent (states and districts
    // share the table and hang below them).
    std::vector<DropDownEntry> getTopLevelCountriesList();
    // The rows whose ParentId is parentId (the states of a country, or the
    // districts of a state), names localized from group "StateProvince".
    std::vector<DropDownEntry> getStatesList(std::int64_t parentId);
    std::vector<StoreCurrencyMapping> getCurrencies();
    // value CurrencyId, text CurrencyCode
    std::vector<DropDownEntry> getCurrenciesList();
    std::vector<DropDownEntry> getStoreCategoriesList();
    // The product categories: value Id, text Name.
    std::vector<DropDownEntry> getCategoriesList();
    // The current store's products with a server id.
    std::vector<DropDownEntry> getProductList();
    // Fixed lists, texts from the message catalogue.
    static std::vector<DropDownEntry> getEmploymentTypesList();
    static std::vector<DropDownEntry> getHoursTypesList();

private:
    // Renames each product with the first property of group "Product" in the
    // user's language whose EntityId is its id.
    template <class P, class Id, class Name>
    void localizeProducts(std::vector<P>& products, Id id, Name name);
    std::int64_t storeId() const;
    static bool localized();
    // Entries for base objects with a server id, by the store rows' ObjectGuids.
    template <class R>
    std::vector<DropDownEntry> baseObjectEntries(const std::vector<R>& storeRows);
    // One entry per item; when localized, each item takes the first property
    // of the group whose EntityId is its Id.
    template <class R, class Name>
    std::vector<DropDownEntry> localizedEntries(const std::vector<R>& items, const QString& group,
                                                Name name);

    MyAppDatabase& db_;
    std::optional<std::int64_t> store_;
};

}  // namespace zeltra
