// Failures of the ERP and identity clients under the sandbox's fault injection: each
// ends in an AppError whose text says what failed, and the client keeps working.

#include "Outcome.h"
#include "Sandbox.h"
#include "api/ApiRestClient.h"
#include "foundation/Profile.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace zeltra;
using namespace zeltra::test;

// Puts the API clients through canned server faults and checks the text of the errors they end in.
// One sandbox and one signed-in token serve the whole suite, and the sandbox is reset before each
// test. A test arms a fault for a path, makes the call through errorOf() or finish(), and compares
// the outcome with the fragments it expects. The table of ERP faults also checks that the fault
// really fired and that a normal call succeeds once it is removed, so the token has to stay valid
// across resets.
class ApiFaults : public ::testing::Test {
protected:
    // The sandbox has to be up before the sign-in, and the token has to be there before erp()
    // builds a session from it. An empty token fails here, not later as a puzzling 401 in some
    // test.
    static void SetUpTestSuite() {
        sandbox = new Sandbox;
        ASSERT_TRUE(sandbox->start({QStringLiteral("--stores"), QStringLiteral("1")}));
        token = sandbox->signIn();
        ASSERT_FALSE(token.isEmpty());
    }
    static void TearDownTestSuite() { delete sandbox; }
    void SetUp() override { ASSERT_TRUE(sandbox->reset()); }

    // Reads the shared token at the time of the call, so it is usable only after SetUpTestSuite.
    // The base given to this client ends in "/api", which is why the expected error texts contain
    // it; the identity client below gets the bare base.
    static ApiRestClient erp(int timeoutMs) {
        HttpSession session;
        session.timeoutMs = timeoutMs;
        session.headers = {
            {QStringLiteral("Authorization"), QStringLiteral("Bearer ") + token},
            {QStringLiteral("Cookie"), QStringLiteral(".Zeltra.MyEntity=7;.Zeltra.MyStore=100;")}};
        return ApiRestClient(session, sandbox->base() + QStringLiteral("/api"));
    }

    // Static because gtest builds a new fixture object for each test while the sandbox has to
    // outlive them. SetUpTestSuite creates it and TearDownTestSuite deletes it.
    static inline Sandbox* sandbox = nullptr;
    static inline QString token;
};

namespace {

// The quantity is passed as text so that its spelling reaches the JSON unchanged: "2.5" stays a
// real, while "3" arrives without a fraction, which the table below uses as a wrong value. The
// first arg() replaces both places marked %1, the second fills %2.
QByteArray quantityRecord(int product, const char* quantity) {
    return QStringLiteral(R"({"Id":%1,"ProductId":%1,"WarehouseId":201,"StoreId":100,)"
                          R"("Quantity":%2,"ReservedQuantity":0.0,"CostPrice":1.5,)"
                          R"("ExpiryDateUtc":null,"ProductionDateUtc":"2025-01-15T00:00:00"})")
        .arg(product)
        .arg(QLatin1String(quantity))
        .toUtf8();
}

// Ids run from 1 to the given count, with 2.5 for odd ids and 1.0 for even ones. A list of 1500
// therefore starts with 2.5 and ends with 1.0; a count of 0 gives "[]".
QByteArray quantityList(int records) {
    QByteArray out = "[";
    for (int i = 1; i <= records; ++i) {
        if (i > 1) out += ',';
        out += quantityRecord(i, i % 2 ? "2.5" : "1.0");
    }
    return out + "]";
}

}  // namespace

TEST_F(ApiFaults, ALargeListOfQuantitiesIsReadWhole) {
    const ApiRestClient api = erp(5000);
    const QByteArray body = quantityList(1500);
    // A record takes roughly 170 to 180 bytes, so 1500 of them come to about 250 KB against the
    // 65,536 bytes asked for. The check fails if a shorter record or a smaller count would make
    // the test miss the large-list route.
    ASSERT_GT(body.size(), 64 * 1024);  // large enough to be read away from the event loop
    ASSERT_TRUE(sandbox->fault({{"path", "/api/DownloadData/GetQuantities"},
                                {"body", QString::fromLatin1(body)}}));
    const auto read = finish(api.getQuantities(100));
    ASSERT_TRUE(read) << read.error.toStdString();
    // This has to stop the test on a mismatch, because front() and back() below are undefined on
    // an empty list. The two ends then show that order and values survived: record 1 is odd,
    // record 1500 is even.
    ASSERT_EQ(read.value->size(), 1500u);
    EXPECT_EQ(read.value->front().productId, 1);
    EXPECT_EQ(read.value->front().quantity, 2.5);
    EXPECT_EQ(read.value->back().productId, 1500);
    EXPECT_EQ(read.value->back().warehouseId, 201);
    EXPECT_EQ(read.value->back().quantity, 1.0);
}

// Runs a table of faults through one loop. A row names the path to break, the fault, the call to
// make and the fragments its error must contain; matching fragments leaves the rest of the wording
// free to change.
TEST_F(ApiFaults, EachFaultEndsInAnErrorThatSaysWhatFailed) {
    // An answer that comes may take its time on a busy machine: only the
    // case of no answer has a short time-out, against a longer delay.
    const ApiRestClient api = erp(30000);
    // The last row expects these 600 ms back as "0.6 seconds", so the two change together.
    const ApiRestClient impatient = erp(600);
    using Call = std::function<QString()>;
    const Call stores = [&] { return errorOf(api.getStores(501)); };
    const Call categories = [&] { return errorOf(api.getStoreCategories()); };
    const Call invoice = [&] { return errorOf(api.uploadSalesInvoice({501, JsonObject{}})); };
    const Call balance = [&] { return errorOf(api.getCustomerBalance(4)); };
    const Call received = [&] { return errorOf(api.notificationReceived(501, 3)); };
    const Call removed = [&] { return errorOf(api.deleteRegisterDevice({1, "p"})); };
    const Call quantities = [&] { return errorOf(api.getQuantities(100)); };
    const Call storesImpatient = [&] { return errorOf(impatient.getStores(501)); };
    const Call device = [&] {
        return errorOf(api.registerDevice({501, 100, "pc", "d", "Windows", "1", "fp"}));
    };

    struct Case {
        const char* what;
        const char* path;
        QJsonObject fault;
        // A reference, so a row must name one of the Call variables above. A lambda written
        // straight into the table would become a temporary that is gone by the time the loop calls
        // it.
        const Call& call;
        QStringList says;  // every one must be in the error text
    };
    // Every error names the full address asked, with "/api"; where an error
    // of one kind could end as another (a cut answer or a closed connection
    // as a hang that ends in the time-out), the text names the kind too.
    const QString erpApi = sandbox->base() + QStringLiteral("/api");
    const QString getStores = QStringLiteral("GET ") + erpApi + "/DownloadData/GetStores";
    const QString getQuantities = QStringLiteral("GET ") + erpApi + "/DownloadData/GetQuantities";
    // The quantities are read record by record from the text, a large list
    // (this one, 1,500 records) put together away from the event loop.
    const QString many = QString::fromLatin1(quantityList(1500));
    // Two rows are cut from the text of 1500 records. Dropping its last character removes the
    // closing bracket, which gives the list cut short. Adding a comma, a record with quantity 3
    // and a new bracket gives valid JSON of 1501 records, whose last one must be refused by the
    // name of its field.
    const std::vector<Case> cases = {
        {"status 500 with a message",
         "/api/DownloadData/GetStores",
         {{"status", 500}, {"body", R"({"Message":"Database is down"})"}},
         stores,
         {getStores, "500", "Database is down"}},
        {"status 500 on an upload",
         "/api/Sales/UploadSalesInvoice",
         {{"status", 500}},
         invoice,
         {"POST " + erpApi + "/Sales/UploadSalesInvoice", "500"}},
        {"status 401",
         "/api/DownloadData/GetStores",
         {{"status", 401}},
         stores,
         {getStores, "401"}},
        {"status 503 with a text body",
         "/api/DownloadData/GetStoreCategories",
         {{"status", 503}, {"body", "Service is being updated"}},
         categories,
         {"GetStoreCategories", "503", "Service is being updated"}},
        {"a body that is not JSON",
         "/api/DownloadData/GetStores",
         {{"body", "<html>Welcome</html>"}},
         stores,
         {getStores, "not valid JSON"}},
        {"an empty body",
         "/api/Sync/RegisterSyncDevice",
         {{"body", ""}},
         device,
         {"RegisterSyncDevice", "not valid JSON"}},
        {"a truncated body",
         "/api/DownloadData/GetStores",
         {{"truncate", true}},
         stores,
         {"The connection to the server failed (" + getStores}},
        {"a truncated answer to a POST",
         "/api/Sync/RegisterSyncDevice",
         {{"truncate", 5}},
         device,
         {"The connection to the server failed (POST " + erpApi + "/Sync/RegisterSyncDevice"}},
        {"quantities that are not JSON",
         "/api/DownloadData/GetQuantities",
         {{"body", "<html>Welcome</html>"}},
         quantities,
         {getQuantities, "not valid JSON"}},
        {"an object where the quantities belong",
         "/api/DownloadData/GetQuantities",
         {{"body", R"({"Id":1})"}},
         quantities,
         {"ProductWarehouseInventory", "array"}},
        {"a large list of quantities with a wrong value in its last record",
         "/api/DownloadData/GetQuantities",
         {{"body", many.chopped(1) + "," + QString::fromLatin1(quantityRecord(9, "3")) + "]"}},
         quantities,
         {"ProductWarehouseInventory", "Quantity"}},
        {"a large list of quantities cut short",
         "/api/DownloadData/GetQuantities",
         {{"body", many.chopped(1)}},
         quantities,
         {getQuantities, "not valid JSON"}},
        {"a missing required key",
         "/api/DownloadData/GetStores",
         {{"body", R"({"BaseObjects":[],"Stores":[]})"}},
         stores,
         {"StoresDto", "Employees", "missing"}},
        {"a null required key",
         "/api/Sync/RegisterSyncDevice",
         {{"body", R"({"Id":4,"PushToken":null,"DeviceFingerprint":"fp"})"}},
         device,
         {"RegisterSyncDeviceResponse", "PushToken", "null"}},
        {"a value of the wrong type",
         "/api/DownloadData/GetStores",
         {{"body", R"({"BaseObjects":[],"Stores":{},"Employees":[]})"}},
         stores,
         {"StoresDto", "Stores", "array"}},
        {"a wrong type inside an element",
         "/api/DownloadData/GetStoreCategories",
         {{"body", R"([{"Id":1,"Name":"Grocery","DisplayOrder":1},{"Id":"2","Name":"Pharmacy"}])"}},
         categories,
         {"Sector", "Id"}},
        {"an object where a list belongs",
         "/api/DownloadData/GetStoreCategories",
         {{"body", R"({"Id":1})"}},
         categories,
         {"Sector", "array"}},
        {"a text where a number belongs",
         "/api/Sales/CustomerDebitBalance",
         {{"body", R"("12.5")"}},
         balance,
         {"CustomerDebitBalance", "number"}},
        {"a real where an integer belongs",
         "/api/DownloadData/NotificationReceived",
         {{"body", "2.0"}},
         received,
         {"NotificationReceived", "integer"}},
        {"a number where a boolean belongs",
         "/api/Sync/DeleteRegisterDevice",
         {{"body", "1"}},
         removed,
         {"DeleteRegisterDevice", "boolean"}},
        // Every attempt closes, however often the network layer tries again
        // on a kept-alive connection that closed without an answer.
        {"a closed connection",
         "/api/DownloadData/GetStores",
         {{"close", true}, {"count", 0}},
         stores,
         {"The server could not be reached (" + getStores}},
        {"a closed connection on a POST",
         "/api/Sync/RegisterSyncDevice",
         {{"close", true}, {"count", 0}},
         device,
         {"The server could not be reached (POST " + erpApi + "/Sync/RegisterSyncDevice"}},
        {"no answer within the time-out",
         "/api/DownloadData/GetStores",
         {{"delayMs", 4000}},
         storesImpatient,
         {getStores, "did not answer", "0.6 seconds"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starting from an empty list is what lets the check below expect exactly one fault.
        ASSERT_TRUE(sandbox->adminDelete(QStringLiteral("faults")));
        QJsonObject fault = c.fault;
        fault.insert("path", QString::fromLatin1(c.path));
        ASSERT_TRUE(sandbox->fault(fault));
        const QString text = c.call();
        ASSERT_FALSE(text.isEmpty()) << "no error";
        for (const QString& part : c.says) EXPECT_TRUE(text.contains(part)) << text.toStdString();
        // The fault has fired, and once it is gone the client works again.
        const QJsonArray faults = sandbox->adminGet(QStringLiteral("faults")).toArray();
        ASSERT_EQ(faults.size(), 1);
        // At least one, not exactly one, because the network layer may send a request again on its
        // own.
        EXPECT_GE(faults[0].toObject().value("fired").toInt(), 1);
        ASSERT_TRUE(sandbox->adminDelete(QStringLiteral("faults")));
        // Recovery is checked with the patient client, which in nearly every row is the very
        // object that has just failed. The time-out row fails on the other client, so there this
        // shows that the sandbox answers again.
        EXPECT_EQ(errorOf(api.getStores(501)), QString());
    }
}

TEST_F(ApiFaults, IdentityFailuresAreErrorsAndARefusalIsNot) {
    // The identity client starts from a session without the token and adds "/api" to the address
    // itself, as the expected texts show.
    const IdentityApiRestClient id(HttpSession::plain(), sandbox->base());
    const LoginRequest owner{"owner@zeltra.test", "owner123", "pc", "d"};
    struct Case {
        const char* what;
        QJsonObject fault;
        QStringList says;
    };
    const std::vector<Case> cases = {
        {"status 500", {{"status", 500}}, {"POST " + sandbox->base() + "/api/Outh/Login", "500"}},
        {"not JSON", {{"body", "Bad gateway"}}, {"/api/Outh/Login", "not valid JSON"}},
        {"an array", {{"body", "[]"}}, {"LoginResponse", "object"}},
        {"no IsAuthenticated",
         {{"body", R"({"Id":1,"Message":"ok"})"}},
         {"LoginResponse", "IsAuthenticated"}},
        {"a numeric Email",
         {{"body", R"({"Id":1,"Message":"ok","IsAuthenticated":true,"Email":7})"}},
         {"LoginResponse", "Email"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(sandbox->adminDelete(QStringLiteral("faults")));
        QJsonObject fault = c.fault;
        fault.insert("path", "/api/Outh/Login");
        ASSERT_TRUE(sandbox->fault(fault));
        const QString text = errorOf(id.login(owner));
        ASSERT_FALSE(text.isEmpty()) << "no error";
        for (const QString& part : c.says) EXPECT_TRUE(text.contains(part)) << text.toStdString();
    }
    // The loop leaves its last fault in place, so this sign-in relies on the call before it having
    // used that fault up. A wrong password must come back as a decoded answer with isAuthenticated
    // false, not as an error.
    const auto refused = finish(id.login({"owner@zeltra.test", "wrong", "pc", "d"}));
    ASSERT_TRUE(refused) << refused.error.toStdString();
    EXPECT_FALSE(refused.value->isAuthenticated);
}

TEST_F(ApiFaults, TimeOutComesFromTheProfileSettings) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    Profile::init(dir.path());
    AppSettings::setValue(QStringLiteral("servers/timeoutMs"), 300);
    // The session takes the 300 ms from the settings when it is built, so this line has to stand
    // between the two Profile::init() calls. The check after the second one shows that the client
    // keeps its value when the profile changes.
    const IdentityApiRestClient id(HttpSession::plain(), sandbox->base());
    Profile::init();
    EXPECT_EQ(id.http().session().timeoutMs, 300);
    // The delay is ten times the time-out, so the answer cannot win the race.
    ASSERT_TRUE(sandbox->fault({{"path", "/api/Outh/Login"}, {"delayMs", 3000}}));
    const QString text = errorOf(id.login({"owner@zeltra.test", "owner123", "pc", "d"}));
    EXPECT_TRUE(text.contains("did not answer POST " + sandbox->base() +
                              "/api/Outh/Login within 0.3 seconds"))
        << text.toStdString();
}
