#pragma once

#include "Json.h"

#include <QString>
#include <QStringList>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace sandbox {

struct DataOptions {
    quint64 seed = 1;
    int stores = 3;
    int products = 50;   // per store
    int customers = 10;  // per store
    int pageSize = 20;
};

// A business party or place: its base object and the store-specific record
// (customer, vendor, employee or warehouse) sharing its ObjectGuid.
struct Party {
    Json baseObject;
    Json detail;
    qint64 id() const { return baseObject.value(u"Id").toInt(); }
};

// A person known to the server; the search answers these.
struct Person {
    qint64 id = 0;
    int kind = 100;  // base-object kind code: 1 vendor, 100 customer or employee
    QString email;
    QString phone;
    QString city;
    QString address1;
    QString description;
    Json baseObject;
};

// A product kept compactly so that 100,000 per store start in a moment; its JSON
// forms are written when a page is asked for. A product uploaded or changed
// through the server keeps its records in `custom`.
struct ProductItem {
    struct Custom {
        Json product;
        Json mapping;
        std::vector<qint64> categoryIds;
        QString arabicName;
    };
    qint64 id = 0;
    quint16 item = 0;
    quint8 brand = 0;
    quint8 size = 0;
    quint8 currencyId = 1;
    bool picture = true;
    double price = 0;
    float quantity[2] = {-1, -1};  // per warehouse of the store; below 0: no stock record
    std::shared_ptr<Custom> custom;
};

struct StoreData {
    qint64 id = 0;
    Json baseObject;
    Json store;
    std::vector<Party> warehouses;
    std::vector<Party> employees;
    std::vector<Party> customers;
    std::vector<Party> vendors;
    std::vector<Json> pointsOfSale;
    std::vector<Json> accountingClasses;
    std::vector<Json> currencies;
    std::vector<ProductItem> products;
    std::map<qint64, size_t> productIndex;  // product id -> position in `products`
    std::map<QString, qint64> invoiceByClientGuid;  // a sale's ClientSideGuid -> its invoice Id
};

struct Place {
    qint64 id = 0;
    QString name;
    QString arabic;
    std::optional<qint64> parentId;
    int level = 0;  // 0 country, 1 state, 2 district
};

struct UserAccount {
    qint64 id = 0;      // identity id: "Id" of the sign-in answer and of the user record
    qint64 userId = 0;  // ERP user id: "UserId"
    qint64 entityId = 0;
    qint64 baseObjectId = 0;
    qint64 storeId = 0;
    QString name;
    QString email;
    QString password;
    QString secret;  // "UserSecret", also accepted as the password by the sign-in
    qint64 roleId = 0;
    std::vector<qint64> storeIds;
};

struct Category {
    qint64 id;
    QString name;
    QString arabic;
};

class DemoData {
public:
    static constexpr qint64 kEntityId = 7;
    static constexpr qint64 kCurrencyYer = 1;
    static constexpr qint64 kCurrencySar = 2;
    static constexpr qint64 kCurrencyUsd = 3;
    static constexpr qint64 kArabic = 2;  // LanguageId of the Arabic localized names

    explicit DemoData(const DataOptions& options);

    const DataOptions& options() const { return m_options; }

    std::vector<StoreData> stores;
    std::vector<UserAccount> users;
    std::vector<Json> sectors;
    std::vector<Json> roles;
    std::vector<Json> permissionRecords;  // with their RoleId
    std::vector<Json> accounts;
    std::vector<Json> accountLocales;
    std::vector<Place> places;
    std::vector<Category> categories;
    std::map<qint64, Person> people;  // by base-object id

    StoreData* store(qint64 id);
    const StoreData* store(qint64 id) const;
    UserAccount* userByEmail(const QString& email);
    UserAccount* userById(qint64 id);
    bool userHasStore(const UserAccount& user, qint64 storeId) const;

    // A new server id, above every id the generator used.
    qint64 newId() { return m_nextId++; }
    // The server id of a record that an upload creates, by kind and
    // ObjectGuid: a new record sent again (its first answer was lost) is the
    // record made the first time, never a second one.
    qint64 idForNewRecord(const QString& kind, const QString& objectGuid) {
        qint64& id = m_createdByGuid[{kind, objectGuid}];
        if (id == 0) id = newId();
        return id;
    }
    qint64 newInvoiceId() { return m_nextInvoiceId++; }

    // JSON forms of one product, generated or stored.
    Json productJson(const StoreData& s, const ProductItem& p) const;
    Json mappingJson(const StoreData& s, const ProductItem& p) const;
    std::vector<qint64> productCategoryIds(const ProductItem& p) const;
    Json productLocale(const ProductItem& p) const;
    QString productName(const ProductItem& p) const;
    QString productArabicName(const ProductItem& p) const;
    QString productGuid(const ProductItem& p) const;
    // Turns a generated product into a stored one so that it can be changed.
    ProductItem::Custom& customize(const StoreData& s, ProductItem& p);

    double currencyRate(qint64 storeCurrency, qint64 currency) const;
    static QString currencyCode(qint64 currencyId);
    Json localeJson(qint64 id, qint64 entityId, const QString& group, const QString& key,
                    const QString& value) const;
    Json accountingClassLocale(const Json& accountingClass) const;

    // A version-4 UUID derived from --seed, the kind of record and its id.
    QString guid(quint64 kind, qint64 id) const;

private:
    void generate();
    void generatePlaces();
    void generateReference();
    void generateUsers();
    void generateStore(int index);
    Json baseObject(qint64 id, std::optional<qint64> storeId, const QString& name, int kind,
                    qint64 addressId) const;
    Person& addPerson(qint64 id, int kind, const QString& name, std::optional<qint64> storeId);
    quint64 rand(quint64 a, quint64 b = 0, quint64 c = 0) const;

    DataOptions m_options;
    qint64 m_nextBaseObjectId = 200;
    qint64 m_nextWarehouseBaseId = 0;
    qint64 m_nextPosId = 1;
    qint64 m_nextAccountingClassId = 1;
    qint64 m_nextProductId = 1;
    qint64 m_nextId = 0;
    std::map<std::pair<QString, QString>, qint64> m_createdByGuid;
    qint64 m_nextInvoiceId = 1001;
};

}  // namespace sandbox
