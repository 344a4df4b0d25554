// Every operation of the identity and ERP servers answers in its JSON form; the ERP
// server wants a bearer token; sign-in and password change accept and refuse.
#include "SandboxClient.h"
#include "TestRecords.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QUrlQuery>

namespace {

// One sandbox is started for the suite and shared by its tests, which saves a process start per
// test. Uploads, registered devices and queued changes stay in it from one test to the next, so a
// test must not count on a fresh server. A test that changes a password needs a sandbox of its
// own.
class Api : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_sandbox = new SandboxProcess(); }
    static void TearDownTestSuite() {
        delete s_sandbox;
        s_sandbox = nullptr;
    }
    static SandboxProcess* s_sandbox;
};
SandboxProcess* Api::s_sandbox = nullptr;

// One row of the table in the first test. It is a plain aggregate, so rows without fraction keys
// can leave the last member out.
struct Operation {
    const char* name;
    QByteArray method;
    QString path;  // relative to /api/, with the query
    // Sent only if it is an object. The {} in the rows is a null value and stands for an empty
    // body.
    QJsonValue body;
    QString type;                // answer form
    QStringList fractions = {};  // keys that must be written with a fraction
};

// Shows at most eight problems, because one wrong field in a long list repeats for each element.
QString shown(const QStringList& problems) {
    return problems.mid(0, 8).join(QLatin1Char('\n'));
}

// Collects ids and records from the server first, then runs the table of operations with them and
// puts each answer through the same checks. The preparation uses ASSERTs where later steps would
// otherwise run on empty data.
TEST_F(Api, EveryOperationAnswersInItsForm) {
    SandboxProcess& sb = *s_sandbox;
    const QString token = signIn(sb, "owner@zeltra.test", "owner123");
    const Headers auth = bearer(token);
    // Tells which user the token belongs to. It is a POST without a body.
    const QJsonObject user = http("POST", sb.api("DownloadData/info"), {}, auth).object();
    const qint64 userId = user.value("UserId").toInteger();
    const qint64 storeId = user.value("StoreId").toInteger();
    // A missing key reads as 0, so this stops the test before addresses are built with useless
    // ids.
    ASSERT_GT(userId, 0);
    ASSERT_GT(storeId, 0);

    // Material for the writing operations, taken from the server's own answers.
    const QJsonObject stores =
        get(sb.api(QString("DownloadData/GetStores?userId=%1").arg(userId)), auth).object();
    const QJsonObject page =
        get(sb.api(QString("DownloadData/GetProducts?storeId=%1&pageIndex=0").arg(storeId)), auth)
            .object();
    const QJsonArray points =
        get(sb.api(QString("DownloadData/GetPointOfSales?storeId=%1").arg(storeId)), auth).array();
    const QJsonObject warehouses =
        get(sb.api(QString("DownloadData/GetWarehouses?storeId=%1").arg(storeId)), auth).object();
    // first() needs a list that is not empty, hence these two checks ahead of it.
    ASSERT_FALSE(page.value("products").toArray().isEmpty());
    ASSERT_FALSE(points.isEmpty());
    const QJsonObject product = page.value("products").toArray().first().toObject();
    const QJsonObject mapping = page.value("productsMappings").toArray().first().toObject();
    const QJsonObject pos = points.first().toObject();

    // Kept in a variable because the RegisterSyncDevice row sends the same device a second time.
    const QJsonObject device = records::device(userId, storeId);
    const Reply registered = post(sb.api("Sync/RegisterSyncDevice"), device, auth);
    ASSERT_EQ(registered.status, 200) << registered.body.toStdString();
    const QString pushToken = registered.object().value("PushToken").toString();
    const qint64 deviceId = registered.object().value("Id").toInteger();
    // Queues a change for the tables, so that the GetNotifications row has something to answer. An
    // empty list would fail the check at the end of the loop.
    ASSERT_EQ(post(sb.admin("changes"), QJsonObject{{"tableName", "*"}}).status, 200);

    const QJsonObject search =
        get(sb.api("Utils/SearchBaseObjects?emailOrPhone=mail.test&type=100"), auth)
            .array()
            .first()
            .toObject();
    // The person found here is registered below as an employee, a vendor and a customer in turn.
    const qint64 personId = search.value("Id").toInteger();
    ASSERT_GT(personId, 0);

    // Upload operations expect the record under Data next to the id of the user who sends it. The
    // payment preparation and the Sync operations take their body without this wrapping.
    auto envelope = [&](const QJsonValue& data) {
        return QJsonObject{{"UserId", userId}, {"Data", data}};
    };
    // The store, its base object and the employee are sent back as copies of downloaded records,
    // so these uploads carry real ids, unlike the new records made further down.
    QJsonObject storeRecord = stores.value("Stores").toArray().first().toObject();
    QJsonObject storeBase = stores.value("BaseObjects").toArray().first().toObject();
    storeBase.insert("TransferStatusId", 0);
    QJsonObject employee = stores.value("Employees").toArray().first().toObject();
    employee.insert("Position", "Manager");

    const QString q = QString::number(storeId);
    // The rows run from top to bottom, and the order matters: GetNotifications needs the push
    // token that DeleteRegisterDevice gives up, so the deletion stays last. The forms are those of
    // checkShape(): "@StoresDto" is one record, "[@Sector]" a list of records, and "i", "n" or "b"
    // a bare value.
    const std::vector<Operation> ops = {
        {"GetStores",
         "GET",
         QString("DownloadData/GetStores?userId=%1").arg(userId),
         {},
         "@StoresDto"},
        {"GetCustomers", "GET", "DownloadData/GetCustomers?storeId=" + q, {}, "@CustomersDto"},
        {"GetSuppliers", "GET", "DownloadData/GetSuppliers?storeId=" + q, {}, "@VendorsDto"},
        {"GetAccounts", "GET", "DownloadData/GetAccounts", {}, "@AccountsDto"},
        {"GetAccountingClasses",
         "GET",
         "DownloadData/GetAccountingClasses?storeId=" + q,
         {},
         "@AccountingClassDto"},
        {"GetStoreCurrencies",
         "GET",
         "DownloadData/GetStoreCurrencies?storeId=" + q,
         {},
         "[@StoreCurrencyMapping]",
         {"Rate"}},
        {"GetWarehouses", "GET", "DownloadData/GetWarehouses?storeId=" + q, {}, "@WarehousesDto"},
        {"GetPointOfSales",
         "GET",
         "DownloadData/GetPointOfSales?storeId=" + q,
         {},
         "[@PointOfSale]"},
        {"GetProducts",
         "GET",
         "DownloadData/GetProducts?storeId=" + q + "&pageIndex=0",
         {},
         "@ProductMappingDto"},
        {"GetCountries", "GET", "DownloadData/GetCountries", {}, "@CountryDto"},
        {"GetStates", "GET", "DownloadData/GetStates", {}, "@StateProvinceDto"},
        {"GetDistricts", "GET", "DownloadData/GetDistricts", {}, "@DistrictDto"},
        {"GetRoles", "GET", "DownloadData/GetRoles", {}, "@RolesDto"},
        {"GetStoreCategories", "GET", "DownloadData/GetStoreCategories", {}, "[@Sector]"},
        {"GetQuantities",
         "GET",
         "DownloadData/GetQuantities?storeId=" + q,
         {},
         "[@ProductWarehouseInventory]",
         {"Quantity", "ReservedQuantity", "CostPrice"}},
        {"info", "POST", "DownloadData/info", {}, "@UserDto"},
        {"GetNotifications",
         "GET",
         "DownloadData/GetNotifications?pushToken=" + pushToken,
         {},
         "[@DataNotification]"},
        {"NotificationReceived",
         "GET",
         QString("DownloadData/NotificationReceived?userId=%1&maxNotificationId=1").arg(userId),
         {},
         "i"},
        {"uploadStore", "POST", "UploadData/uploadStore",
         envelope(QJsonObject{{"store", storeRecord}, {"baseObject", storeBase}}),
         "@UploadResponse"},
        {"uploadWarehouse", "POST", "UploadData/uploadWarehouse",
         envelope(records::newWarehouse(storeId, "Cold Room")), "@UploadResponse"},
        {"uploadEmployee", "POST", "UploadData/uploadEmployee", envelope(employee),
         "@UploadResponse"},
        {"uploadCustomer", "POST", "UploadData/uploadCustomer",
         envelope(records::newCustomer(storeId, "Hassan Al-Jifri")), "@UploadResponse"},
        {"uploadVendor", "POST", "UploadData/uploadVendor",
         envelope(records::newVendor(storeId, "Tihama Traders")), "@UploadResponse"},
        {"uploadProduct", "POST", "UploadData/uploadProduct",
         envelope(records::newProduct(product, mapping, "Sabaa Sesame Oil 1 L")),
         "@UploadResponse"},
        {"uploadPointOfSale", "POST", "UploadData/uploadPointOfSale",
         envelope(records::newPointOfSale(pos, "Express Till")), "@UploadResponse"},
        {"UploadSalesInvoice", "POST", "Sales/UploadSalesInvoice",
         envelope(records::invoice(pos, product.value("Id").toInteger(), 2)), "@UploadResponse"},
        {"RegisterEmployee",
         "GET",
         QString("UploadData/RegisterEmployee?userId=%1&storeId=%2&baseObjectId=%3")
             .arg(userId)
             .arg(storeId)
             .arg(personId),
         {},
         "@StoreEmployeeDataDto"},
        {"RegisterVendor",
         "GET",
         QString("UploadData/RegisterVendor?userId=%1&storeId=%2&baseObjectId=%3")
             .arg(userId)
             .arg(storeId)
             .arg(personId),
         {},
         "@StoreVendorDto"},
        {"RegisterCustomer",
         "GET",
         QString("UploadData/RegisterCustomer?userId=%1&storeId=%2&baseObjectId=%3")
             .arg(userId)
             .arg(storeId)
             .arg(personId),
         {},
         "@StoreCustomerDto"},
        {"SearchBaseObjects",
         "GET",
         "Utils/SearchBaseObjects?emailOrPhone=mail.test&type=100",
         {},
         "[@BaseObjectSearchModel]"},
        {"PreparePaymentMethods", "POST", "Sales/PreparePaymentMethods",
         records::invoiceRequest(pos, product.value("Id").toInteger()),
         "@PreparePaymentMethodsDto"},
        {"CustomerDebitBalance", "GET", "Sales/CustomerDebitBalance?customerId=2", {}, "n"},
        {"RegisterSyncDevice", "POST", "Sync/RegisterSyncDevice", device,
         "@RegisterSyncDeviceResponse"},
        {"DeleteRegisterDevice", "POST", "Sync/DeleteRegisterDevice",
         QJsonObject{{"Id", deviceId}, {"PushToken", pushToken}}, "b"},
    };
    for (const Operation& op : ops) {
        // The checks below are the same lines for all rows, so the name in the trace is what tells
        // which operation failed.
        SCOPED_TRACE(op.name);
        QByteArray body;
        if (op.body.isObject())
            body = QJsonDocument(op.body.toObject()).toJson(QJsonDocument::Compact);
        // http() is used in place of get() and post() because the method comes from the row. For a
        // GET the body stays empty and no content type is sent.
        const Reply r = http(op.method, sb.api(op.path), body, auth);
        // An ASSERT ends the whole test here, and the remaining rows do not run. The EXPECTs
        // further down let the loop go on to the next row.
        ASSERT_EQ(r.status, 200) << r.body.left(400).toStdString();
        EXPECT_TRUE(r.contentType.startsWith("application/json")) << r.contentType.toStdString();
        const QJsonValue value = r.json();
        // An empty body ends up here as well, since json() answers Undefined for it.
        ASSERT_FALSE(value.isUndefined()) << "not JSON: " << r.body.left(200).toStdString();
        const QStringList problems = checkShape(value, op.type);
        EXPECT_TRUE(problems.isEmpty()) << shown(problems).toStdString();
        // Works on the raw body, because 3.0 and 3 can no longer be told apart in the parsed
        // value. Rows without keys get an empty result and pass.
        const QStringList fractions = checkFractions(r.body, op.fractions);
        EXPECT_TRUE(fractions.isEmpty()) << shown(fractions).toStdString();
        // Object answers hold data in every list; uploads are accepted.
        if (value.isObject()) {
            const QJsonObject o = value.toObject();
            for (auto it = o.begin(); it != o.end(); ++it) {
                // checkShape() accepts an empty list without having looked at a single element, so
                // the form check proves something only if there is data. This looks at lists
                // directly under the answer, not at nested ones.
                if (it.value().isArray()) {
                    EXPECT_FALSE(it.value().toArray().isEmpty()) << it.key().toStdString();
                }
            }
        } else if (value.isArray()) {
            EXPECT_FALSE(value.toArray().isEmpty());
        }
        if (op.type == "@UploadResponse") {
            // This Status is a field of the body and separate from the HTTP status checked above.
            // The Id must be positive even for records that were sent with Id 0.
            EXPECT_EQ(value.toObject().value("Status").toInt(), 200) << r.body.toStdString();
            EXPECT_GT(value.toObject().value("Id").toDouble(), 0);
        }
    }
}

// Registers a device, queues a change for every table and reads the queue back. The data of each
// notification must have the form listed for its table.
TEST_F(Api, ChangeNotificationsCarryTheRecordsOfTheirTable) {
    SandboxProcess& sb = *s_sandbox;
    const Headers auth = bearer(signIn(sb, "owner@zeltra.test", "owner123"));
    const QJsonObject user = http("POST", sb.api("DownloadData/info"), {}, auth).object();
    // A device id of its own keeps this registration apart from the one made in the test above,
    // which runs against the same server.
    const Reply registered =
        post(sb.api("Sync/RegisterSyncDevice"),
             records::device(user.value("UserId").toInteger(), user.value("StoreId").toInteger(),
                             "notes-device"),
             auth);
    const QString pushToken = registered.object().value("PushToken").toString();
    ASSERT_EQ(post(sb.admin("changes"), QJsonObject{{"tableName", "*"}}).status, 200);

    const Reply r = get(sb.api("DownloadData/GetNotifications?pushToken=" + pushToken), auth);
    const QJsonArray notes = r.array();
    QStringList tables;
    for (const QJsonValue& n : notes) {
        const QString table = n.toObject().value("TableName").toString();
        SCOPED_TRACE(table.toStdString());
        tables << table;
        // The form name is put together from the table name: "Store" is checked against
        // "@Change.Store". A table without such a form is reported as an unknown record form.
        // Passing the table name as the path makes messages start with "Store." and not
        // "Change.Store.".
        const QStringList problems =
            checkShape(n.toObject().value("Data"), "@Change." + table, table);
        EXPECT_TRUE(problems.isEmpty()) << shown(problems).toStdString();
        EXPECT_GT(n.toObject().value("RowId").toInteger(), 0);
    }
    // Compares the order and the count too, so a missing, repeated or additional notification
    // fails. It also catches a failed request, for which the loop above would have had nothing to
    // check.
    EXPECT_EQ(tables, QStringList({"Store", "StoreEmployee", "StoreCustomer", "AccountingClass",
                                   "PointOfSale", "StoreVendor", "Warehouse",
                                   "StoreCurrencyMapping", "Product"}));
    // Searches the whole answer, and so finds the Rate inside the nested data of the currency
    // notification.
    EXPECT_TRUE(checkFractions(r.body, {"Rate"}).isEmpty());
    // Ids grow in queue order.
    for (qsizetype i = 1; i < notes.size(); ++i)
        EXPECT_GT(notes[i].toObject().value("Id").toInteger(),
                  notes[i - 1].toObject().value("Id").toInteger());
}

// Tries 12 operations with 3 kinds of bad credentials, 36 requests in all, and expects 401 for
// each. They are a selection from both request methods and from the DownloadData, UploadData,
// Sales, Sync and Utils groups.
TEST_F(Api, ErpOperationsRefuseRequestsWithoutAValidToken) {
    SandboxProcess& sb = *s_sandbox;
    const QStringList getOps = {"DownloadData/GetStores?userId=501",
                                "DownloadData/GetCustomers?storeId=100",
                                "DownloadData/GetProducts?storeId=100&pageIndex=0",
                                "DownloadData/GetRoles",
                                "DownloadData/GetQuantities?storeId=100",
                                "Utils/SearchBaseObjects?emailOrPhone=a&type=100",
                                "Sales/CustomerDebitBalance?customerId=2"};
    const QStringList postOps = {"DownloadData/info", "UploadData/uploadCustomer",
                                 "Sales/UploadSalesInvoice", "Sales/PreparePaymentMethods",
                                 "Sync/RegisterSyncDevice"};
    // The last entry sends a token fresh from a sign-in, so the missing "Bearer " prefix is the
    // one thing wrong with it.
    const std::vector<std::pair<const char*, Headers>> credentials = {
        {"no header", {}},
        {"unknown token", bearer("not-a-token")},
        {"token without Bearer",
         {{"Authorization", signIn(sb, "owner@zeltra.test", "owner123").toUtf8()}}},
    };
    for (const auto& [label, headers] : credentials) {
        SCOPED_TRACE(label);
        for (const QString& op : getOps)
            EXPECT_EQ(get(sb.api(op), headers).status, 401) << op.toStdString();
        for (const QString& op : postOps)
            EXPECT_EQ(http("POST", sb.api(op), "{}", headers).status, 401) << op.toStdString();
    }
}

// Signs in once to obtain the cashier's secret, then runs a list of accepted and refused pairs
// that uses this secret in place of a password.
TEST_F(Api, SignInAcceptsPasswordsAndSecretsAndRefusesTheRest) {
    SandboxProcess& sb = *s_sandbox;
    const Reply first = post(sb.api("Outh/Login"), QJsonObject{{"Email", "cashier@zeltra.test"},
                                                               {"Password", "cashier123"},
                                                               {"DeviceName", "pc"},
                                                               {"DeviceId", "d"}});
    const QString secret = first.object().value("UserSecret").toString();
    // An empty secret would turn the case that signs in with it into a sign-in with an empty
    // password, so the test stops here.
    ASSERT_FALSE(secret.isEmpty());
    // The pairs fix three rules: the e-mail ignores case but the password does not ("Owner123" is
    // refused), a secret works as a password, and it does so only for its own user, as the
    // cashier's secret is refused for the owner.
    const struct {
        const char* email;
        QString password;
        bool accepted;
    } cases[] = {
        {"owner@zeltra.test", "owner123", true},     {"OWNER@zeltra.test", "owner123", true},
        {"cashier@zeltra.test", "cashier123", true}, {"cashier@zeltra.test", secret, true},
        {"owner@zeltra.test", "Owner123", false},    {"owner@zeltra.test", "", false},
        {"owner@zeltra.test", secret, false},        {"nobody@zeltra.test", "owner123", false},
    };
    // One or two digits, one or two digits and four digits with dots between them: 5.3.2031
    // matches, 2031-03-05 does not.
    static const QRegularExpression date("^\\d{1,2}\\.\\d{1,2}\\.\\d{4}$");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.email) + " / " + c.password.toStdString());
        const Reply r = post(sb.api("Outh/Login"), QJsonObject{{"Email", c.email},
                                                               {"Password", c.password},
                                                               {"DeviceName", "pc"},
                                                               {"DeviceId", "d"}});
        // A refused sign-in is answered with HTTP 200 as well. The verdict is in IsAuthenticated.
        ASSERT_EQ(r.status, 200);
        // The form allows null for the token, the expiry and the secret, so it fits both outcomes.
        // The two branches below then ask for what belongs to each.
        const QStringList problems = checkShape(r.json(), "@LoginResponse");
        EXPECT_TRUE(problems.isEmpty()) << shown(problems).toStdString();
        const QJsonObject o = r.object();
        EXPECT_EQ(o.value("IsAuthenticated").toBool(), c.accepted);
        EXPECT_FALSE(o.value("Message").toString().isEmpty());
        if (c.accepted) {
            EXPECT_FALSE(o.value("Token").toString().isEmpty());
            EXPECT_TRUE(date.match(o.value("ExpiresOn").toString()).hasMatch())
                << o.value("ExpiresOn").toString().toStdString();
            // ExpiresDate is not part of the LoginResponse form, and checkShape() ignores keys it
            // does not know, so this comparison is the one check on it.
            EXPECT_EQ(o.value("ExpiresDate"), o.value("ExpiresOn"));
            EXPECT_TRUE(o.value("UserSecret").isString());
            EXPECT_GT(o.value("Id").toInteger(), 0);
        } else {
            // The key must be present with a null. An absent key would read as Undefined and fail.
            EXPECT_TRUE(o.value("Token").isNull());
        }
    }
    // A body without the request's keys is no sign-in at all.
    EXPECT_EQ(post(sb.api("Outh/Login"), QJsonObject{{"Email", "owner@zeltra.test"}}).status, 400);
}

// Goes from a missing token over three refusals to an accepted change, and then looks at the
// effects on sign-in and on the server's record.
TEST_F(Api, PasswordChangeChecksTokenUserAndOldPassword) {
    // A sandbox of its own, because the owner's password is changed for good. On the shared one,
    // tests that run later could no longer sign in with "owner123".
    SandboxProcess sb;
    const Reply login = post(sb.api("Outh/Login"), QJsonObject{{"Email", "owner@zeltra.test"},
                                                               {"Password", "owner123"},
                                                               {"DeviceName", "pc"},
                                                               {"DeviceId", "d"}});
    const QString token = login.object().value("Token").toString();
    const qint64 id = login.object().value("Id").toInteger();
    // The user id and the token are separate arguments, so that a request can name another user
    // than the one its token belongs to.
    auto change = [&](qint64 who, const QString& old, const QString& next, const Headers& headers) {
        return post(sb.api("Outh/ChangePassword"),
                    QJsonObject{{"Id", who},
                                {"OldPassword", old},
                                {"Password", next},
                                {"DeviceName", "pc"},
                                {"DeviceId", "d"}},
                    headers);
    };
    // Without a token the request itself is turned away with 401, while the refusals below are
    // proper answers with status 200.
    EXPECT_EQ(change(id, "owner123", "newpass1", {}).status, 401);
    // Each row differs from the accepted call in one point: a wrong old password, a new password
    // of five characters, or the id of another user with this user's token.
    const struct {
        qint64 who;
        const char* old;
        const char* next;
    } refused[] = {
        {id, "wrong", "newpass1"}, {id, "owner123", "short"}, {id + 1, "owner123", "newpass1"}};
    for (const auto& c : refused) {
        SCOPED_TRACE(std::string(c.old) + " -> " + c.next);
        const Reply r = change(c.who, c.old, c.next, bearer(token));
        ASSERT_EQ(r.status, 200);
        EXPECT_FALSE(r.object().value("IsAuthenticated").toBool());
        EXPECT_FALSE(r.object().value("Message").toString().isEmpty());
    }
    // Still names "owner123" as the old password, so its success also shows that the refused
    // attempts changed nothing.
    const Reply accepted = change(id, "owner123", "newpass1", bearer(token));
    EXPECT_TRUE(accepted.object().value("IsAuthenticated").toBool()) << accepted.body.toStdString();
    EXPECT_FALSE(accepted.object().value("Token").toString().isEmpty());

    // signIn() would record a failure when the server refuses. Here a refusal is one of the
    // expected results, so the outcome is returned as a plain bool.
    auto canSignIn = [&](const char* password) {
        return post(sb.api("Outh/Login"), QJsonObject{{"Email", "owner@zeltra.test"},
                                                      {"Password", password},
                                                      {"DeviceName", "pc"},
                                                      {"DeviceId", "d"}})
            .object()
            .value("IsAuthenticated")
            .toBool();
    };
    // Both directions are needed: a server that merely added the new password would pass the
    // second check alone.
    EXPECT_FALSE(canSignIn("owner123"));
    EXPECT_TRUE(canSignIn("newpass1"));
    // Passwords never reach the record of what the server received.
    const QByteArray received = get(sb.admin("received")).body;
    // Makes sure that the record was fetched and mentions the change. An empty body would satisfy
    // the two checks below without proving anything.
    EXPECT_TRUE(received.contains("passwordChanges"));
    EXPECT_FALSE(received.contains("newpass1"));
    EXPECT_FALSE(received.contains("owner123"));
}

// Compares two accounts with fixed expectations, one with three stores and thirteen permissions,
// the other with one store and two permissions.
TEST_F(Api, UsersSeeTheirStoresAndPermissions) {
    SandboxProcess& sb = *s_sandbox;
    const struct {
        const char* email;
        const char* password;
        QStringList permissions;
        int stores;
    } users[] = {
        {"owner@zeltra.test",
         "owner123",
         {"AccessCustomers", "AccessEmployees", "AccessPointOfSale", "AccessProducts",
          "AccessSuppliers", "AccessWarehouses", "ManageCustomers", "ManageEmployees",
          "ManagePointOfSale", "ManageProducts", "ManageStore", "ManageSuppliers",
          "ManageWarehouses"},
         3},
        {"cashier@zeltra.test", "cashier123", {"AccessPointOfSale", "AccessProducts"}, 1},
    };
    for (const auto& u : users) {
        SCOPED_TRACE(u.email);
        const Headers auth = bearer(signIn(sb, u.email, u.password));
        const QJsonObject info = http("POST", sb.api("DownloadData/info"), {}, auth).object();
        const QJsonObject roles = get(sb.api("DownloadData/GetRoles"), auth).object();
        QStringList granted;
        for (const QJsonValue& p : roles.value("PermissionRecords").toArray())
            granted << p.toObject().value("SystemName").toString();
        // Both lists are sorted, so the order in the answer does not matter, but a missing, extra
        // or repeated permission still fails.
        granted.sort();
        QStringList expected = u.permissions;
        expected.sort();
        EXPECT_EQ(granted, expected);

        // The user's own id must come from info, because asking for the stores of another id is
        // refused with 403, as checked further down.
        const QJsonObject stores = get(sb.api(QString("DownloadData/GetStores?userId=%1")
                                                  .arg(info.value("UserId").toInteger())),
                                       auth)
                                       .object();
        ASSERT_EQ(stores.value("Stores").toArray().size(), u.stores);
        // The user's own employee record is in the current store.
        bool ownEmployee = false;
        // Person and store must match within the same employee record. The key is spelled
        // BaseobjectId in the info answer and BaseObjectId in the employee record.
        for (const QJsonValue& e : stores.value("Employees").toArray())
            ownEmployee = ownEmployee || (e.toObject().value("BaseObjectId").toInteger() ==
                                              info.value("BaseobjectId").toInteger() &&
                                          e.toObject().value("StoreId").toInteger() ==
                                              info.value("StoreId").toInteger());
        EXPECT_TRUE(ownEmployee);
        // Another user's id and a store outside the user's list are refused.
        EXPECT_EQ(get(sb.api("DownloadData/GetStores?userId=1"), auth).status, 403);
        // Store 102 is open to the account with three stores and closed to the one with a single
        // store, so the same request gives 200 or 403.
        EXPECT_EQ(get(sb.api("DownloadData/GetCustomers?storeId=102"), auth).status,
                  u.stores == 3 ? 200 : 403);
        // A store that does not exist gives 404 and a request without the storeId gives 400, which
        // keeps both apart from the 403 for a store the user may not see.
        EXPECT_EQ(get(sb.api("DownloadData/GetCustomers?storeId=99999"), auth).status, 404);
        EXPECT_EQ(get(sb.api("DownloadData/GetCustomers"), auth).status, 400);
    }
}

}  // namespace
