// Every operation of the identity and ERP clients against zeltra-sandbox: the request
// as it went over the wire (method, path, query, headers, body keys in order) and the
// decoded answer.

#include "Outcome.h"
#include "Sandbox.h"
#include "api/ApiRestClient.h"

#include <QUrlQuery>

#include <gtest/gtest.h>

#include <functional>

using namespace zeltra;
using namespace zeltra::test;

namespace {

// Calls the operations of both clients and checks them from two sides: the request on the wire and
// the decoded answer. Requests go through a WireTap in front of the sandbox, which keeps them for
// inspection, while the sandbox has its own log and a record of what it took in. The ERP
// operations are rows of one table, run in order against the same sandbox state, so later rows may
// build on earlier ones. The remaining tests cover escaping, refusals, sign-in and the
// Authorization header. Sandbox and tap are shared by the suite and cleared before each test, but
// the token is kept.
const QString kCookie = QStringLiteral(".Zeltra.MyEntity=7;.Zeltra.MyStore=100;");
// The id that requests carry as userId. It differs from the account's own Id: GetUserInfo answers
// Id 1 and UserId 501 for the same person.
constexpr std::int64_t kOwnerUserId = 501;
constexpr std::int64_t kStore = 100;

// Joins the keys in the order in which the object holds them, so comparing with "UserId,Data"
// checks the order as well as the names. A value that is not an object gives an empty text.
QString keys(const JsonValue& v) {
    QStringList out;
    if (v.isObject())
        for (const auto& [k, value] : v.toObject()) out << k;
    return out.join(QLatin1Char(','));
}

// A body that cannot be parsed becomes a default value, for which keys() answers an empty text.
// The comparison in the test then fails without an exception.
JsonValue bodyOf(const TappedRequest& r) {
    auto v = JsonValue::parse(r.body);
    return v ? *v : JsonValue();
}

}  // namespace

class ApiOperations : public ::testing::Test {
protected:
    // The sign-in goes straight to the sandbox, and the tap is created last because it needs the
    // sandbox's port.
    static void SetUpTestSuite() {
        sandbox = new Sandbox;
        ASSERT_TRUE(sandbox->start());
        token = sandbox->signIn();
        ASSERT_FALSE(token.isEmpty());
        tap = new WireTap(sandbox->port());
    }
    // The tap goes first, as it stands in front of the sandbox.
    static void TearDownTestSuite() {
        delete tap;
        delete sandbox;
    }
    void SetUp() override {
        ASSERT_TRUE(sandbox->reset());
        tap->clear();
    }

    // The base is the tap's address, not the sandbox's; a client built on the latter would leave
    // nothing to inspect. Authorization and Cookie are the session's default headers, which the
    // table expects on every request.
    static ApiRestClient erp() {
        HttpSession session;
        session.headers = {{QStringLiteral("Authorization"), QStringLiteral("Bearer ") + token},
                           {QStringLiteral("Cookie"), kCookie}};
        return ApiRestClient(session, tap->base() + QStringLiteral("/api"));
    }
    static IdentityApiRestClient identity() {
        return IdentityApiRestClient(HttpSession::plain(), tap->base());
    }

    // A device of the owner, registered straight at the sandbox; answers its push token.
    static QString registerDeviceDirectly() {
        // This bypasses the tap and the client under test, so the tap records only what the client
        // itself sent. If the answer lacks PushToken, the result is an empty text.
        const HttpResult r = sandbox->send(
            "POST", QStringLiteral("/api/Sync/RegisterSyncDevice"),
            R"({"UserId":501,"StoreId":100,"DeviceName":"pc","DeviceId":"direct-1","DeviceType":"Windows","AppVersion":"1.0.1","DeviceFingerprint":"fp"})",
            {{"Authorization", "Bearer " + token.toUtf8()}});
        return r.json().toObject().value(QStringLiteral("PushToken")).toString();
    }

    static inline Sandbox* sandbox = nullptr;
    static inline WireTap* tap = nullptr;
    static inline QString token;
};

// Runs each row's call, then compares the last tapped request with the row's columns. The sandbox
// is not reset between rows, so their order matters: the name of the first store is checked before
// uploadStore renames it, and the totals at the end count the whole run.
TEST_F(ApiOperations, EveryErpOperation) {
    struct Op {
        const char* name;
        QByteArray method;
        QByteArray path;                                 // below /api
        QByteArray query;                                // raw, as sent
        QString bodyKeys;                                // "" when there is no body
        QString dataKeys;                                // keys of "Data" for uploads
        std::function<void(const ApiRestClient&)> call;  // its last request is the one checked
    };
    const ApiRestClient api = erp();
    // Set by the getNotifications row and used again by the notificationReceived row, so these two
    // must keep their order. Both lambdas capture it by reference.
    QString pushToken;

    const std::vector<Op> ops = {
        {"getStores", "GET", "/DownloadData/GetStores", "userId=501", "", "",
         [](const ApiRestClient& c) {
             const StoresDto d = must(c.getStores(kOwnerUserId));
             // An ASSERT inside a row's lambda leaves only that lambda. The loop still goes on to
             // check the request, so one row can report both a wrong answer and a wrong request.
             ASSERT_EQ(d.stores.size(), 3u);
             EXPECT_EQ(d.stores[0].Id, 100);
             EXPECT_EQ(d.stores[2].Id, 102);
             EXPECT_FALSE(d.employees.empty());
             // Stores and employees each have a base object in one common list, so its length is
             // the sum of the two.
             EXPECT_EQ(d.baseObjects.size(), d.stores.size() + d.employees.size());
             EXPECT_EQ(d.baseObjects[0].Name, "Zeltra Market Sana'a");
         }},
        {"getCustomers", "GET", "/DownloadData/GetCustomers", "storeId=100", "", "",
         [](const ApiRestClient& c) {
             const CustomersDto d = must(c.getCustomers(kStore));
             // Customers and base objects are parallel lists: entry i of one describes the same
             // person as entry i of the other. The upload rows rely on this when they pair the two
             // by index.
             ASSERT_EQ(d.customers.size(), d.baseObjects.size());
             ASSERT_GE(d.customers.size(), 2u);
             EXPECT_EQ(d.baseObjects[0].Name, "Cash Customer");
             for (std::size_t i = 0; i < d.customers.size(); ++i) {
                 EXPECT_EQ(d.customers[i].CustomerId, d.baseObjects[i].Id);
                 EXPECT_EQ(d.customers[i].StoreId, kStore);
             }
         }},
        {"getSuppliers", "GET", "/DownloadData/GetSuppliers", "storeId=100", "", "",
         [](const ApiRestClient& c) {
             const VendorsDto d = must(c.getSuppliers(kStore));
             ASSERT_EQ(d.vendors.size(), 3u);
             ASSERT_EQ(d.baseObjects.size(), 3u);
             EXPECT_TRUE(std::any_of(d.vendors.begin(), d.vendors.end(), [](const StoreVendor& v) {
                 return v.CurrencyId == 3;  // one vendor in USD
             }));
         }},
        {"getAccounts", "GET", "/DownloadData/GetAccounts", "", "", "",
         [](const ApiRestClient& c) {
             const AccountsDto d = must(c.getAccounts());
             ASSERT_EQ(d.accounts.size(), 16u);
             EXPECT_EQ(d.accounts[0].Id, 1.0);
             EXPECT_FALSE(d.locales.empty());
         }},
        {"getAccountingClasses", "GET", "/DownloadData/GetAccountingClasses", "storeId=100", "", "",
         [](const ApiRestClient& c) {
             const AccountingClassDto d = must(c.getAccountingClasses(kStore));
             ASSERT_EQ(d.accountingClasses.size(), 3u);
             EXPECT_EQ(d.locales.size(), 3u);
             for (const auto& a : d.accountingClasses) EXPECT_EQ(a.StoreId, kStore);
         }},
        {"getStoreCurrencies", "GET", "/DownloadData/GetStoreCurrencies", "storeId=100", "", "",
         [](const ApiRestClient& c) {
             const auto d = must(c.getStoreCurrencies(kStore));
             ASSERT_EQ(d.size(), 3u);
             EXPECT_EQ(d[0].CurrencyCode, "YER");
             EXPECT_EQ(d[0].Rate, 1.0);
             EXPECT_EQ(d[1].CurrencyCode, "SAR");
             EXPECT_EQ(d[1].Rate, 140.0);
             EXPECT_EQ(d[2].CurrencyId, 3);
             EXPECT_EQ(d[2].Rate, 530.0);
         }},
        {"getWarehouses", "GET", "/DownloadData/GetWarehouses", "storeId=100", "", "",
         [](const ApiRestClient& c) {
             const WarehousesDto d = must(c.getWarehouses(kStore));
             ASSERT_EQ(d.warehouses.size(), 2u);
             ASSERT_EQ(d.baseObjects.size(), 2u);
             // A warehouse, its BaseObjectId and its base object share one id, so the record can
             // be joined to its name either way.
             EXPECT_EQ(d.warehouses[0].Id, d.warehouses[0].BaseObjectId);
             EXPECT_EQ(d.warehouses[0].Id, d.baseObjects[0].Id);
             EXPECT_TRUE(d.warehouses[0].ResponsibleBaseObjectId);
         }},
        {"getPointOfSales", "GET", "/DownloadData/GetPointOfSales", "storeId=100", "", "",
         [](const ApiRestClient& c) {
             const auto d = must(c.getPointOfSales(kStore));
             ASSERT_EQ(d.size(), 2u);
             EXPECT_TRUE(d[0].Name.endsWith(QLatin1String("Till 1"))) << d[0].Name.toStdString();
             EXPECT_FALSE(d[0].CanSellFromOtherWarehouses);
             EXPECT_TRUE(d[1].CanSellFromOtherWarehouses);
         }},
        {"getProducts", "GET", "/DownloadData/GetProducts", "storeId=100&pageIndex=2", "", "",
         [](const ApiRestClient& c) {
             // Pages count from 0 and hold 20 products here: page 0 has 1 to 20, page 1 has 21 to
             // 40, and page 2 the remaining 41 to 50.
             const ProductMappingDto d = must(c.getProducts(kStore, 2));  // the last page: 10 of 50
             ASSERT_EQ(d.products.size(), 10u);
             EXPECT_EQ(d.products[0].Id, 41);
             EXPECT_EQ(d.products[9].Id, 50);
             ASSERT_EQ(d.productsMappings.size(), 10u);
             // A mapping belongs to its product through ObjectGuid; the two lists run in the same
             // order.
             EXPECT_EQ(d.productsMappings[0].ObjectGuid, d.products[0].ObjectGuid);
             EXPECT_EQ(d.locales.size(), 10u);
             EXPECT_FALSE(d.categories.empty());
             // Every category that a link names must come with the same page, so a page can be
             // stored without waiting for another one.
             for (const auto& link : d.productsCategories)
                 EXPECT_TRUE(
                     std::any_of(d.categories.begin(), d.categories.end(),
                                 [&](const Category& k) { return k.Id == link.CategoryId; }));
         }},
        {"getCountries", "GET", "/DownloadData/GetCountries", "", "", "",
         [](const ApiRestClient& c) {
             const CountryDto d = must(c.getCountries());
             ASSERT_GE(d.countries.size(), 2u);
             EXPECT_EQ(d.countries[0].Id, 1);
             EXPECT_EQ(d.countries[0].Name, "Yemen");
             // Countries and their subdivisions share one list. The first entry has no parent,
             // while the entry with id 101 points back to it through ParentId 1.
             EXPECT_FALSE(d.countries[0].ParentId);
             EXPECT_TRUE(std::any_of(d.countries.begin(), d.countries.end(), [](const Country& p) {
                 return p.Id == 101 && p.ParentId == 1;
             }));
             EXPECT_EQ(d.locales.size(), d.countries.size());
         }},
        {"getStates", "GET", "/DownloadData/GetStates", "", "", "",
         [](const ApiRestClient& c) { EXPECT_EQ(must(c.getStates()).locales.size(), 9u); }},
        {"getDistricts", "GET", "/DownloadData/GetDistricts", "", "", "",
         [](const ApiRestClient& c) { EXPECT_EQ(must(c.getDistricts()).locales.size(), 24u); }},
        {"getRoles", "GET", "/DownloadData/GetRoles", "", "", "",
         [](const ApiRestClient& c) {
             const RolesDto d = must(c.getRoles());
             EXPECT_EQ(d.roles.size(), 3u);
             EXPECT_EQ(d.permissionRecords.size(), 13u);
             for (const auto& p : d.permissionRecords) EXPECT_EQ(p.RoleId, 1);
         }},
        {"getStoreCategories", "GET", "/DownloadData/GetStoreCategories", "", "", "",
         [](const ApiRestClient& c) { EXPECT_EQ(must(c.getStoreCategories()).size(), 6u); }},
        {"getQuantities", "GET", "/DownloadData/GetQuantities", "storeId=100", "", "",
         [](const ApiRestClient& c) {
             const auto d = must(c.getQuantities(kStore));
             ASSERT_GE(d.size(),
                       50u);  // every product in warehouse 1, every 3rd in warehouse 2 too
             for (const auto& q : d) {
                 EXPECT_GE(q.productId, 1);
                 EXPECT_LE(q.productId, 50);
                 EXPECT_GE(q.quantity, 0.0);
             }
         }},
        {"GetUserInfo", "POST", "/DownloadData/info", "", "", "",
         [](const ApiRestClient& c) {
             // The argument is the complete header value, "Bearer " included. It equals the
             // session's own header, so the common check in the loop holds for this row too.
             const UserDto u = must(c.GetUserInfo(QStringLiteral("Bearer ") + token));
             EXPECT_EQ(u.Id, 1);
             EXPECT_EQ(u.UserId, kOwnerUserId);
             EXPECT_EQ(u.EntityId, 7);
             EXPECT_EQ(u.BaseobjectId, 10);
             EXPECT_EQ(u.StoreId, kStore);
             EXPECT_EQ(u.Email, "owner@zeltra.test");
         }},
        {"getNotifications", "GET", "/DownloadData/GetNotifications", "pushToken=", "", "",
         [&](const ApiRestClient& c) {
             // The device is registered before the changes are made, and the three changes must
             // then come back as three notifications for its token.
             pushToken = registerDeviceDirectly();
             ASSERT_TRUE(sandbox->adminPost(QStringLiteral("changes"),
                                            {{"tableName", "Product"}, {"count", 3}}));
             const auto d = must(c.getNotifications(pushToken));
             ASSERT_EQ(d.size(), 3u);
             EXPECT_EQ(d[0].tableName, "Product");
             // Ids rise along the list, which is why the next row can take the last one as the
             // highest.
             EXPECT_LT(d[0].id, d[2].id);
             EXPECT_FALSE(d[0].data.empty());
         }},
        {"notificationReceived", "GET", "/DownloadData/NotificationReceived",
         "userId=501&maxNotificationId=", "", "",
         [&](const ApiRestClient& c) {
             ASSERT_TRUE(sandbox->adminPost(QStringLiteral("changes"),
                                            {{"tableName", "Warehouse"}, {"count", 2}}));
             const auto served = must(c.getNotifications(pushToken));  // the 3 above and these 2
             ASSERT_EQ(served.size(), 5u);
             EXPECT_EQ(served.back().tableName, "Warehouse");
             // Confirming up to the last id covers everything served so far: the 3 product changes
             // of the row before and the 2 warehouse changes made here, so 5. Fetching the list
             // had not removed any of them.
             EXPECT_EQ(must(c.notificationReceived(kOwnerUserId, served.back().id)), 5);
         }},

        // Uploads: a downloaded record sent back; the server keeps its id.
        {"uploadStore", "POST", "/UploadData/uploadStore", "", "UserId,Data", "store,baseObject",
         [](const ApiRestClient& c) {
             const StoresDto d = must(c.getStores(kOwnerUserId));
             // A copy, so that the name can be changed while the downloaded answer stays as it
             // was.
             BaseObject bo = d.baseObjects[0];
             bo.Name = QStringLiteral("Zeltra Market Sana'a (renamed)");
             const UploadResponseDto r =
                 must(c.uploadStore({kOwnerUserId, storeDto(d.stores[0], bo)}));
             EXPECT_TRUE(r.accepted()) << r.Message.toStdString();
             EXPECT_EQ(r.serverId(), 100);
         }},
        {"uploadWarehouse", "POST", "/UploadData/uploadWarehouse", "", "UserId,Data",
         "baseObject,warehouse",
         [](const ApiRestClient& c) {
             const WarehousesDto d = must(c.getWarehouses(kStore));
             const UploadResponseDto r = must(c.uploadWarehouse(
                 {kOwnerUserId, warehouseDto(d.baseObjects[1], d.warehouses[1])}));
             EXPECT_TRUE(r.accepted()) << r.Message.toStdString();
             EXPECT_EQ(r.serverId(), d.warehouses[1].Id);
         }},
        {"uploadEmployee", "POST", "/UploadData/uploadEmployee", "", "UserId,Data", "",
         [](const ApiRestClient& c) {
             const StoresDto d = must(c.getStores(kOwnerUserId));
             StoreEmployee e = d.employees[0];
             e.Notes = QStringLiteral("night shift");
             const UploadResponseDto r = must(c.uploadEmployee({kOwnerUserId, e.toJson()}));
             EXPECT_TRUE(r.accepted()) << r.Message.toStdString();
             // An employee is identified by its base object, so the id answered is compared with
             // BaseObjectId. This row leaves its Data keys empty, which means that they are not
             // checked.
             EXPECT_EQ(r.serverId(), e.BaseObjectId);
         }},
        {"uploadCustomer", "POST", "/UploadData/uploadCustomer", "", "UserId,Data",
         "baseObjectModel,customerModel",
         [](const ApiRestClient& c) {
             const CustomersDto d = must(c.getCustomers(kStore));
             StoreCustomer customer = d.customers[2];
             customer.MaxCreditLimit = 2500.0;
             const UploadResponseDto r = must(
                 c.uploadCustomer({kOwnerUserId, storeCustomerDto(d.baseObjects[2], customer)}));
             EXPECT_TRUE(r.accepted()) << r.Message.toStdString();
             EXPECT_EQ(r.serverId(), customer.CustomerId);
         }},
        {"uploadVendor", "POST", "/UploadData/uploadVendor", "", "UserId,Data",
         "baseObjectModel,vendorModel",
         [](const ApiRestClient& c) {
             const VendorsDto d = must(c.getSuppliers(kStore));
             const UploadResponseDto r = must(
                 c.uploadVendor({kOwnerUserId, storeVendorDto(d.baseObjects[0], d.vendors[0])}));
             EXPECT_TRUE(r.accepted()) << r.Message.toStdString();
             EXPECT_EQ(r.serverId(), d.vendors[0].VendorId);
         }},
        {"uploadProduct", "POST", "/UploadData/uploadProduct", "", "UserId,Data",
         "productModel,mappingModel,categories",
         [](const ApiRestClient& c) {
             const ProductMappingDto d = must(c.getProducts(kStore, 0));
             Product product = d.products[8];  // every 9th product has two categories
             product.Name = QStringLiteral("Sabaa Basmati Rice 10 kg");
             // A link carries the product's id in its own Id field, so that is what picks out this
             // product's links from the page. The upload sends them along with the product and its
             // mapping.
             std::vector<ProductCategory> categories;
             for (const auto& link : d.productsCategories)
                 if (link.Id == product.Id) categories.push_back(link);
             EXPECT_EQ(categories.size(), 2u);
             const UploadResponseDto r = must(c.uploadProduct(
                 {kOwnerUserId, productDto(product, d.productsMappings[8], categories)}));
             EXPECT_TRUE(r.accepted()) << r.Message.toStdString();
             EXPECT_EQ(r.serverId(), product.Id);
         }},
        {"uploadPointOfSale", "POST", "/UploadData/uploadPointOfSale", "", "UserId,Data", "",
         [](const ApiRestClient& c) {
             // Copied by value: the vector that must() answers is a temporary and is gone at the
             // end of this line.
             PointOfSale till = must(c.getPointOfSales(kStore))[1];
             till.Active = false;
             const UploadResponseDto r = must(c.uploadPointOfSale({kOwnerUserId, till.toJson()}));
             EXPECT_TRUE(r.accepted()) << r.Message.toStdString();
             EXPECT_EQ(r.serverId(), till.Id);
         }},
        {"uploadSalesInvoice", "POST", "/Sales/UploadSalesInvoice", "", "UserId,Data",
         "invoice,items",
         [](const ApiRestClient& c) {
             const PointOfSale till = must(c.getPointOfSales(kStore))[0];
             PointOfSaleInvoice invoice;
             invoice.ClientSideGuid = QStringLiteral("5b0d1f8e-3c2a-4e7b-9d61-0a4f2c8e7b13");
             invoice.StoreId = kStore;
             invoice.PointOfSaleId = till.Id;
             invoice.PaymentMethodId = 1;
             invoice.CurrencyId = 1;
             invoice.ExchangeRate = 1.0;
             invoice.TotalAmount = 3000.0;
             // The amounts agree with each other: 2 times 1500.0 makes the 3000.0 given for the
             // line and for the whole invoice.
             InventoryTransaction line =
                 InventoryTransaction::object(1, 2, till.WarehouseId, 3000.0, 1500.0);
             // The line carries the invoice's own guid, which ties the two together before the
             // server has given an id.
             line.ClientSideGuid = invoice.ClientSideGuid;
             line.ClientId = QStringLiteral("line-1");
             const UploadResponseDto r =
                 must(c.uploadSalesInvoice({kOwnerUserId, invoiceDto(invoice, {line})}));
             EXPECT_TRUE(r.accepted()) << r.Message.toStdString();
             // The invoice is new to the server, so its id cannot be known beforehand. The uploads
             // above send back known records and can compare the id exactly.
             EXPECT_GT(r.serverId(), 0);
         }},

        // Registration of a person found by the search.
        {"registerCustomer", "GET", "/UploadData/RegisterCustomer",
         "userId=501&storeId=101&baseObjectId=", "", "",
         [](const ApiRestClient& c) {
             // The search supplies an existing person's id, and the registration puts that person
             // into store 101, while the session's cookie names store 100. The answer must follow
             // the argument. The search comes first, so the registration is the request that the
             // loop checks.
             const auto hits = must(c.searchBaseObjects(QStringLiteral("mail.test"), 100));
             ASSERT_FALSE(hits.empty());
             const StoreCustomerDto d = must(c.registerCustomer(kOwnerUserId, 101, hits[0].id));
             EXPECT_EQ(d.baseObjectModel.Id, hits[0].id);
             EXPECT_EQ(d.customerModel.CustomerId, hits[0].id);
             EXPECT_EQ(d.customerModel.StoreId, 101);
         }},
        {"registerVendor", "GET", "/UploadData/RegisterVendor",
         "userId=501&storeId=101&baseObjectId=", "", "",
         [](const ApiRestClient& c) {
             const auto hits = must(c.searchBaseObjects(QStringLiteral("mail.test"), 1));
             ASSERT_FALSE(hits.empty());
             const StoreVendorDto d = must(c.registerVendor(kOwnerUserId, 101, hits[0].id));
             EXPECT_EQ(d.baseObjectModel.Id, hits[0].id);
             EXPECT_EQ(d.vendorModel.VendorId, hits[0].id);
             EXPECT_EQ(d.vendorModel.StoreId, 101);
         }},
        {"registerEmployee", "GET", "/UploadData/RegisterEmployee",
         "userId=501&storeId=101&baseObjectId=", "", "",
         [](const ApiRestClient& c) {
             const auto hits = must(c.searchBaseObjects(QStringLiteral("mail.test"), 100));
             ASSERT_FALSE(hits.empty());
             // The last hit is taken here, where the two rows before take the first.
             const StoreEmployeeDataDto d =
                 must(c.registerEmployee(kOwnerUserId, 101, hits.back().id));
             EXPECT_EQ(d.baseObject.Id, hits.back().id);
             EXPECT_EQ(d.employee.BaseObjectId, hits.back().id);
             EXPECT_EQ(d.employee.StoreId, 101);
         }},
        {"searchBaseObjects", "GET", "/Utils/SearchBaseObjects", "emailOrPhone=mail.test&type=1",
         "", "",
         [](const ApiRestClient& c) {
             const auto hits = must(c.searchBaseObjects(QStringLiteral("mail.test"), 1));
             ASSERT_FALSE(hits.empty());
             for (const auto& h : hits) {
                 EXPECT_GT(h.id, 0);
                 ASSERT_TRUE(h.email);
                 EXPECT_TRUE(h.email->endsWith(QLatin1String("@mail.test")));
                 EXPECT_TRUE(h.name);
             }
         }},
        {"preparePaymentMethods", "POST", "/Sales/PreparePaymentMethods", "",
         "StoreId,PointOfSaleId,CurrencyId,TotalAmount,Items", "",
         [](const ApiRestClient& c) {
             // The keys are written in the order that the row's body column expects; reordering
             // them here would fail that check.
             const JsonObject request{
                 {"StoreId", kStore},
                 {"PointOfSaleId", 1},
                 {"CurrencyId", 1},
                 {"TotalAmount", 3000.0},
                 {"Items", JsonArray{InventoryTransaction::object(1, 2, 1, 0.0, 1500.0).toJson()}}};
             const PreparePaymentMethodsDto d = must(c.preparePaymentMethods(request));
             EXPECT_EQ(d.status, 200);
             ASSERT_TRUE(d.data);
             ASSERT_EQ(d.data->paymentMethods.size(), 2u);
             const PaymentMethodModel& bank = d.data->paymentMethods[0];
             EXPECT_EQ(bank.name, "Bank transfer");
             EXPECT_TRUE(bank.selected);
             ASSERT_EQ(bank.fields.size(), 3u);
             EXPECT_EQ(bank.fields[1].type, "select");
             EXPECT_EQ(bank.fields[1].items.size(), 3u);
             const PaymentMethodModel& wallet = d.data->paymentMethods[1];
             // The fee comes twice, as a number to calculate with and as a text to show, and the
             // two must agree.
             EXPECT_EQ(wallet.feeAmount, 500.0);
             EXPECT_EQ(wallet.fee, "500.0 YER");
             EXPECT_FALSE(d.data->rewardPointsToUseAmount);
         }},
        {"getCustomerBalance", "GET", "/Sales/CustomerDebitBalance", "customerId=2", "", "",
         [](const ApiRestClient& c) { EXPECT_EQ(must(c.getCustomerBalance(2)), 0.0); }},
        {"registerDevice", "POST", "/Sync/RegisterSyncDevice", "",
         "UserId,StoreId,DeviceName,DeviceId,DeviceType,AppVersion,DeviceFingerprint", "",
         [](const ApiRestClient& c) {
             const RegisterSyncDeviceResponse r =
                 must(c.registerDevice({kOwnerUserId, kStore, "till-pc", "device-42", "Windows",
                                        "1.0.1", "fingerprint-42"}));
             EXPECT_GT(r.id, 0);
             EXPECT_FALSE(r.pushToken.isEmpty());
             // The same device again gets the same registration.
             EXPECT_EQ(must(c.registerDevice({kOwnerUserId, kStore, "till-pc", "device-42",
                                              "Windows", "1.0.1", "fingerprint-42"}))
                           .pushToken,
                       r.pushToken);
         }},
        {"deleteRegisterDevice", "POST", "/Sync/DeleteRegisterDevice", "", "Id,PushToken", "",
         [](const ApiRestClient& c) {
             // A device of its own, so that removing it leaves the registration of the row above
             // alone. The loop then checks the second removal, the one answered with false.
             const RegisterSyncDeviceResponse r = must(c.registerDevice(
                 {kOwnerUserId, kStore, "till-pc", "device-43", "Windows", "1.0.1", "fp"}));
             EXPECT_TRUE(must(c.deleteRegisterDevice({r.id, r.pushToken})));
             // Already removed: false is an answer, not an error.
             EXPECT_FALSE(must(c.deleteRegisterDevice({r.id, r.pushToken})));
         }},
    };

    for (const Op& op : ops) {
        SCOPED_TRACE(op.name);
        // Cleared for each row, so that last() cannot be a request left over from the row before.
        tap->clear();
        // must() reports a failed call by an exception. Catching it here marks this row as failed
        // and lets the rows after it run.
        try {
            op.call(api);
        } catch (const std::exception& e) {
            ADD_FAILURE() << "failed: " << e.what();
            continue;
        }
        ASSERT_FALSE(tap->requests().empty());
        // A row may send several requests, such as a download followed by an upload; the last one
        // is the operation that the row is named after.
        const TappedRequest& r = tap->last();
        EXPECT_EQ(r.method, op.method);
        EXPECT_EQ(r.path, "/api" + op.path);
        // With "pushToken=" the token differs from run to run, so the prefix alone is compared. A
        // query such as "storeId=100&pageIndex=2" is known in full and must match exactly.
        if (op.query.endsWith('=')) {  // a value that the call chose: only the prefix is fixed
            EXPECT_TRUE(r.query.startsWith(op.query)) << r.query.toStdString();
        } else {
            EXPECT_EQ(r.query, op.query);
        }
        EXPECT_EQ(r.header("Authorization"), "Bearer " + token.toUtf8());
        EXPECT_EQ(r.header("Cookie"), kCookie.toUtf8());
        // An empty column demands an empty body, also for a POST: GetUserInfo is one and sends
        // none.
        if (op.bodyKeys.isEmpty()) {
            EXPECT_TRUE(r.body.isEmpty()) << r.body.toStdString();
        } else {
            // Compared by its beginning, so that a charset after the type does not matter. A
            // missing header counts as empty and fails.
            EXPECT_TRUE(r.header("Content-Type").value_or("").startsWith("application/json"));
            const JsonValue body = bodyOf(r);
            EXPECT_EQ(keys(body), op.bodyKeys);
            if (!op.dataKeys.isEmpty()) {
                EXPECT_EQ(keys(*body.toObject().find("Data")), op.dataKeys);
            }
        }
        // The sandbox saw it too, and answered it.
        const QJsonObject seen = sandbox->requestLog().last().toObject();
        EXPECT_EQ(seen.value("path").toString().toUtf8(), "/api" + op.path);
        // Status 200 is expected for every row, including the removal that answers false: such an
        // outcome is told in the body, not by the status.
        EXPECT_EQ(seen.value("status").toInt(), 200);
        EXPECT_TRUE(seen.value("authorized").toBool());
    }

    // The sandbox recorded what it took in.
    const QJsonArray stores = sandbox->received(QStringLiteral("uploads.store"));
    // One store upload in the whole run, so a request repeated unnoticed by the client would show
    // here as a second entry.
    ASSERT_EQ(stores.size(), 1);
    EXPECT_EQ(stores[0].toObject().value("body").toObject().value("UserId").toInt(), kOwnerUserId);
    EXPECT_EQ(sandbox->received(QStringLiteral("invoices")).size(), 1);
    EXPECT_EQ(sandbox->received(QStringLiteral("registrations")).size(), 3);
    // Both removals are recorded, including the one that found nothing left to remove.
    EXPECT_EQ(sandbox->received(QStringLiteral("deviceDeletions")).size(), 2);
}

TEST_F(ApiOperations, SearchTextIsSentAsGivenAndAnEmptyAnswerIsAnEmptyList) {
    // Each special character would change the query if it were sent bare: "&type=1" would add a
    // second type, "%41" would be read as the letter A, and "#" would cut off the rest. A type
    // parameter with exactly one value, 100, shows that the text stayed inside its own parameter.
    const QString text = QStringLiteral("+967 a&type=1=%41%#");
    const Outcome<std::vector<BaseObjectSearchModelDto>> hits =
        finish(erp().searchBaseObjects(text, 100));
    ASSERT_TRUE(hits) << hits.error.toStdString();
    EXPECT_TRUE(hits.value->empty());
    // No literal "+": servers read it as a blank.
    EXPECT_FALSE(tap->last().query.contains('+')) << tap->last().query.toStdString();
    // Parsed back from the raw query as a server would do it, so the test does not depend on which
    // of the permitted escapes the client chose.
    const QUrlQuery query(QString::fromUtf8(tap->last().query));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("emailOrPhone"), QUrl::FullyDecoded), text);
    EXPECT_EQ(query.allQueryItemValues(QStringLiteral("type")), QStringList{QStringLiteral("100")});
}

TEST_F(ApiOperations, RefusalsByTheServerAreAnswers) {
    const ApiRestClient api = erp();
    // An envelope without a signed-in user carries UserId 0; the server refuses it by status.
    const StoresDto d = must(api.getStores(kOwnerUserId));
    // must() passes because the refusal arrives inside an ordinary answer. A caller that looks
    // only for errors would miss it, so it has to ask accepted() as well.
    const UploadResponseDto refused =
        must(api.uploadStore({0, storeDto(d.stores[0], d.baseObjects[0])}));
    // Compared as serialized text, which shows that the id is sent as the integer 0 and is neither
    // left out nor written as 0.0.
    EXPECT_EQ(bodyOf(tap->last()).toObject().find("UserId")->serialize(), "0");
    EXPECT_FALSE(refused.accepted());
    EXPECT_EQ(refused.Status, 403.0);
    EXPECT_FALSE(refused.Message.isEmpty());

    // An empty cart: status 400 inside a normal answer, without a payment-method model.
    const PreparePaymentMethodsDto empty =
        must(api.preparePaymentMethods(JsonObject{{"StoreId", kStore},
                                                  {"PointOfSaleId", 1},
                                                  {"CurrencyId", 1},
                                                  {"TotalAmount", 0.0},
                                                  {"Items", JsonArray{}}}));
    EXPECT_EQ(empty.status, 400);
    // The data is absent, not an empty model, so code that reads payment methods has to test for
    // it first.
    EXPECT_FALSE(empty.data);
    EXPECT_EQ(empty.message, "The cart is empty");
}

// Follows one account through a sign-in, a refused sign-in and two password changes. The token of
// the first step authorizes the later ones, and refusals have to arrive as decoded answers.
TEST_F(ApiOperations, SignInAndPasswordChange) {
    const IdentityApiRestClient id = identity();

    const LoginResponse accepted =
        must(id.login({"owner@zeltra.test", "owner123", "till-pc", "device-1"}));
    EXPECT_TRUE(accepted.isAuthenticated);
    EXPECT_EQ(accepted.id, 1);
    EXPECT_FALSE(accepted.token.isEmpty());
    EXPECT_FALSE(accepted.expiresOn.isEmpty());
    EXPECT_TRUE(accepted.data.find("UserSecret")->toString().startsWith(QLatin1String("us-")));
    EXPECT_TRUE(accepted.data.contains("ExpiresDate"));
    {
        // The block keeps this reference from being used after the next call, when the last
        // request is a different one.
        const TappedRequest& r = tap->last();
        EXPECT_EQ(r.method, "POST");
        EXPECT_EQ(r.path, "/api/Outh/Login");
        EXPECT_EQ(r.query, "");
        // The identity session has no default headers: neither token nor cookies.
        EXPECT_FALSE(r.header("Authorization"));
        EXPECT_FALSE(r.header("Cookie"));
        EXPECT_EQ(keys(bodyOf(r)), "Email,Password,DeviceName,DeviceId");
        EXPECT_EQ(bodyOf(r).toObject().find("Email")->toString(), "owner@zeltra.test");
    }

    // A refused sign-in is an answer.
    const LoginResponse refused =
        must(id.login({"owner@zeltra.test", "wrong", "till-pc", "device-1"}));
    EXPECT_FALSE(refused.isAuthenticated);
    EXPECT_EQ(refused.message, "Invalid email or password");
    // A refused sign-in carries an empty token, so there is nothing that could be taken for a
    // session.
    EXPECT_EQ(refused.token, "");

    const QString bearer = QStringLiteral("Bearer ") + accepted.token;
    // The new password equals the old one, so the change goes through while the owner's
    // credentials stay as the other tests use them.
    const LoginResponse changed =
        must(id.changePassword(bearer, {1, "owner123", "owner123", "till-pc", "device-1"}));
    EXPECT_TRUE(changed.isAuthenticated) << changed.message.toStdString();
    {
        const TappedRequest& r = tap->last();
        EXPECT_EQ(r.path, "/api/Outh/ChangePassword");
        EXPECT_EQ(r.header("Authorization"), bearer.toUtf8());
        EXPECT_FALSE(r.header("Cookie"));
        // The new password travels under the plain key "Password", after "OldPassword".
        EXPECT_EQ(keys(bodyOf(r)), "Id,OldPassword,Password,DeviceName,DeviceId");
    }
    // The token is valid here and the old password is not, so the refusal comes as an answer with
    // a message. A missing token, tested below, ends in a 401 error instead.
    const LoginResponse wrongOld =
        must(id.changePassword(bearer, {1, "nope", "another1", "till-pc", "device-1"}));
    EXPECT_FALSE(wrongOld.isAuthenticated);
    EXPECT_EQ(wrongOld.message, "The old password is incorrect");
}

// Tokens given to an operation go into "Authorization" exactly as given: null leaves
// the header out, "" sends it empty, and no "Bearer " is added.
TEST_F(ApiOperations, PerRequestAuthorizationHeader) {
    const IdentityApiRestClient id = identity();
    const ApiRestClient api = erp();
    struct Case {
        const char* what;
        std::function<QString()> call;   // the error text, "" when it succeeded
        // An empty byte array and nullopt are different expectations: the first wants the header
        // present without a value, the second wants it absent.
        std::optional<QByteArray> sent;  // the header as sent; nullopt: no header
    };
    // Generic because the two operations answer different types. Both outcomes are reduced to the
    // error text, which lets them share one table.
    auto error = [](auto outcome) { return outcome ? QString() : outcome.error; };
    const ChangePasswordRequest same{1, "owner123", "owner123", "pc", "d"};
    // The GetUserInfo rows run on a session that has an Authorization header of its own. Their
    // expected values show that the argument replaces it, even when the argument is null.
    const std::vector<Case> cases = {
        {"changePassword null",
         [&] { return error(finish(id.changePassword(std::nullopt, same))); }, std::nullopt},
        {"changePassword empty",
         [&] { return error(finish(id.changePassword(QString(""), same))); }, ""},
        {"GetUserInfo null", [&] { return error(finish(api.GetUserInfo(std::nullopt))); },
         std::nullopt},
        {"GetUserInfo empty", [&] { return error(finish(api.GetUserInfo(QString("")))); }, ""},
        {"GetUserInfo bare token", [&] { return error(finish(api.GetUserInfo(token))); },
         token.toUtf8()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tap->clear();
        const QString text = c.call();
        // Exactly one request: the client does not try again after the 401, neither with the same
        // header nor with the session's token.
        ASSERT_EQ(tap->requests().size(), 1u);
        EXPECT_EQ(tap->last().header("Authorization"), c.sent);
        // Each of them is refused by the server: the error names the operation and the status.
        EXPECT_TRUE(text.contains(QLatin1String("401"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QLatin1String("/DownloadData/info")) ||
                    text.contains(QLatin1String("/api/Outh/ChangePassword")))
            << text.toStdString();
    }
    // The token as the server wants it works, without a body.
    const UserDto user = must(api.GetUserInfo(QStringLiteral("Bearer ") + token));
    EXPECT_EQ(user.UserId, kOwnerUserId);
    // The operation is a POST without parameters, and the header alone tells the server whose data
    // is wanted.
    EXPECT_TRUE(tap->last().body.isEmpty());
}
