// The whole life of a session against zeltra-sandbox (sign-in, download, a
// local change, upload, the server's queued changes, sign-out), and the change
// notifications in batches, with faults part-way.

#include "sync_fixture.h"

#include "sync/SyncClass.h"

#include <QJsonArray>

#include <sqlite3.h>

using namespace zeltra;
using namespace zeltra::test;

ZELTRA_SYNC_WORLD();

namespace {

// The rows a change notification can touch, as text, in key order.
QString tableText(SyncWorld& w, const QString& table, const QString& order) {
    sqlite3_stmt* s = nullptr;
    const QByteArray sql =
        QStringLiteral("SELECT * FROM `%1` ORDER BY %2").arg(table, order).toUtf8();
    EXPECT_EQ(sqlite3_prepare_v2(w.db().connection().handle(), sql.constData(), -1, &s, nullptr),
              SQLITE_OK);
    QString out;
    while (sqlite3_step(s) == SQLITE_ROW) {
        for (int i = 0; i < sqlite3_column_count(s); ++i)
            out += QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, i))) +
                   QLatin1Char('|');
        out += QLatin1Char('\n');
    }
    sqlite3_finalize(s);
    return out;
}

// Every table of the file, whichever part of the program made it.
std::vector<QString> fileTables(SyncWorld& w) {
    sqlite3_stmt* s = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(w.db().connection().handle(),
                                 "SELECT name FROM sqlite_master WHERE type = 'table' AND name "
                                 "NOT LIKE 'sqlite_%' ORDER BY name",
                                 -1, &s, nullptr),
              SQLITE_OK);
    std::vector<QString> out;
    while (sqlite3_step(s) == SQLITE_ROW)
        out.push_back(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0))));
    sqlite3_finalize(s);
    return out;
}

std::map<QString, QString> changeableRows(SyncWorld& w) {
    const std::pair<const char*, const char*> tables[] = {
        {"Store", "ObjectGuid"},
        {"StoreEmployee", "ObjectGuid"},
        {"StoreCustomer", "ObjectGuid"},
        {"StoreVendor", "ObjectGuid"},
        {"BaseObject", "ObjectGuid"},
        {"Warehouse", "ObjectGuid"},
        {"PointOfSale", "ObjectGuid"},
        {"AccountingClass", "Id"},
        {"Product", "ObjectGuid"},
        {"StoreProductMapping", "ObjectGuid"},
        {"StoreCurrencyMapping", "StoreId, CurrencyId"},
        {"ProductCategory", "Id, CategoryId"},
    };
    std::map<QString, QString> out;
    for (const auto& [table, order] : tables) out[table] = tableText(w, table, order);
    return out;
}

Outcome<SyncClass::Result> fetchUpdates() {
    return finish(SyncClass::processNotifications());
}

// Asks the sandbox to queue `count` changes of `table` for every device.
void queue(SyncWorld& w, const QString& table, int count = 1) {
    ASSERT_TRUE(w.sandbox.adminPost("changes", {{"tableName", table}, {"count", count}}));
}

int pendingOnServer(SyncWorld& w) {
    int n = 0;
    for (const auto& d : w.sandbox.adminGet("changes").toObject().value("devices").toArray())
        if (d.toObject().value("deviceId").toInteger() == currentUser().DeviceId)
            n += d.toObject().value("queue").toArray().size();
    return n;
}

}  // namespace

class RoundTripTest : public ::testing::Test {
protected:
    SyncWorld& w = SyncWorld::get();
};

TEST_F(RoundTripTest, SignInDownloadChangeUploadFetchSignOut) {
    w.clearFaults();
    if (currentUser().UserId != 0) {
        ASSERT_TRUE(w.signOut());
    }
    ASSERT_TRUE(w.sandbox.reset({{"stores", 2}, {"products", 30}, {"customers", 5}}));

    // Sign-in: the User row, the session, the store, the device.
    ASSERT_TRUE(w.signIn());
    EXPECT_EQ(w.count("User"), 1);
    EXPECT_EQ(currentUser().UserId, 501);
    EXPECT_EQ(Engine::get<IStoreContext>()->storeId(), 100);
    EXPECT_EQ(Engine::get<IStoreContext>()->entityId(), 7);
    EXPECT_FALSE(currentUser().DeviceToken.isEmpty());
    ASSERT_EQ(w.sandbox.received("devices").size(), 1);

    // Download.
    ASSERT_TRUE(w.download().succeeded());
    EXPECT_EQ(w.count("Product"), 60);
    EXPECT_EQ(w.count("StoreCustomer"), 10);
    const auto reference =
        std::map<QString, std::int64_t>{{"Country", w.count("Country")},
                                        {"CustomerRole", w.count("CustomerRole")},
                                        {"PermissionRecord", w.count("PermissionRecord")},
                                        {"StoreCategory", w.count("StoreCategory")}};

    // A customer made here, as the customer editor makes one.
    BaseObject person = BaseObject::createEmpty(kCustomerOrEmployeeKind);
    person.Name = QStringLiteral("Mariam Yahya");
    person.TransferStatusId = kTransferPending;
    w.db().baseObjectDao().insertBaseObject(person);
    StoreCustomer customer = StoreCustomer::createEmpty();
    customer.ObjectGuid = person.ObjectGuid;
    customer.CurrencyId = 1;
    customer.MaxCreditLimit = 20000.0;
    w.db().storeCustomerDao().insertStoreCustomer(customer);

    // Upload: the server has it, the local row carries its id and status 2.
    EXPECT_EQ(kinds(w.upload()), "LPLLLS");
    const QJsonArray sent = w.sandbox.received("uploads.customer");
    ASSERT_EQ(sent.size(), 1);
    const QJsonObject upload = sent.first().toObject();
    EXPECT_EQ(upload["body"]["Data"]["baseObjectModel"]["Name"].toString(), "Mariam Yahya");
    EXPECT_EQ(upload["body"]["Data"]["customerModel"]["StoreId"].toInt(), 100);
    const auto stored = w.db().baseObjectDao().findBaseObjectByGuid(person.ObjectGuid);
    EXPECT_EQ(stored->TransferStatusId, kTransferDone);
    EXPECT_EQ(stored->Id, upload["answer"]["Id"].toInteger());
    EXPECT_GT(stored->Id, 0);

    // The next download brings the server's view of the new customer.
    ASSERT_TRUE(w.download().succeeded());
    EXPECT_EQ(w.count("StoreCustomer", QStringLiteral("ObjectGuid = '%1'").arg(person.ObjectGuid)),
              1);
    EXPECT_EQ(w.db().storeCustomerDao().findStoreCustomerByGuid(person.ObjectGuid)->CustomerId,
              stored->Id);

    // The server's changes: one of each kind, then they are all applied and acknowledged.
    queue(w, "*");
    const int queued = pendingOnServer(w);
    ASSERT_GT(queued, 0);
    const auto fetched = fetchUpdates();
    ASSERT_TRUE(fetched) << fetched.error.toStdString();
    EXPECT_EQ(fetched.value->notifications, queued);
    EXPECT_EQ(pendingOnServer(w), 0);
    // What the notifications wrote is what a download now finds.
    const auto applied = changeableRows(w);
    ASSERT_TRUE(w.download().succeeded());
    const auto downloaded = changeableRows(w);
    for (const auto& [table, rows] : applied)
        EXPECT_EQ(rows, downloaded.at(table)) << table.toStdString();

    // Sign-out: the device deregistered, the data gone, the reference tables kept.
    ASSERT_TRUE(w.signOut());
    ASSERT_EQ(w.sandbox.received("deviceDeletions").size(), 1);
    EXPECT_EQ(Engine::get<IUserContext>()->userId(), 0);
    // Every table of the file is empty but those kept on purpose, so a table
    // added later cannot keep one account's rows for the next unnoticed.
    const std::map<QString, const char*> keptOnPurpose = {
        {"User", "its one row stays with the session emptied (checked below)"},
        {"StateProvince", "places, the same for every account"},
        {"District", "places, the same for every account"},
        // The till's record, not an account's: a shift open at sign-out goes
        // on for the next cashier (its floats and sales with it), and a Z
        // report is never removed; the sales of closed shifts go (their Z
        // keeps the figures).
        {"Shift", "the till's shifts: an open one must not be lost, closed ones back their Z"},
        {"ShiftFloat", "the opening floats of those shifts, never changed"},
        {"ShiftSale", "the sales of a shift still open; those of closed shifts are dropped"},
        {"ZCounter", "the Z numbers given per till: never given twice"},
        {"ZReport", "closed shifts' Z reports: kept and never changed"},
        // The products' search index: its settings row and its structure
        // record stay; what it indexed is gone (checked below).
        {"ProductText_config", "the search index's settings"},
        {"ProductText_data", "the search index's structure record, no product's text"},
    };
    std::size_t seen = 0;
    for (const QString& table : fileTables(w)) {
        ++seen;
        const auto reused = reference.find(table);
        if (reused != reference.end()) {
            EXPECT_EQ(w.count(table), reused->second) << table.toStdString();
        } else if (!keptOnPurpose.count(table)) {
            EXPECT_EQ(w.count(table), 0) << table.toStdString();
        }
    }
    EXPECT_GT(seen, schemaTables().size());  // the journal and kept quantities among them
    // Nothing a product's name had is found in the index any more.
    EXPECT_EQ(w.count("ProductText_idx"), 0);
    EXPECT_EQ(w.db().connection().queryInt(
                  QStringLiteral("SELECT COUNT(*) FROM ProductText WHERE ProductText MATCH 'Zeltra'")),
              0);
    const auto users = w.db().userDao().findAllUsers();
    ASSERT_EQ(users.size(), 1u);
    EXPECT_EQ(users[0].Id, 1);
    EXPECT_EQ(users[0].UserId, 0);
    EXPECT_TRUE(users[0].Token.isEmpty());
    EXPECT_EQ(currentUser().UserId, 0);

    // The next start restores nobody.
    w.restart();
    EXPECT_EQ(Engine::get<IUserContext>()->userId(), 0);
    EXPECT_EQ(currentUser().UserId, 0);
}

// The client asks again while full batches of 20 come back, and acknowledges
// each batch that was not empty with its last id.
TEST_F(RoundTripTest, NotificationsComeInBatchesOfTwenty) {
    const struct {
        int queued;
        std::size_t requests;
        std::size_t acknowledgements;
    } cases[] = {{0, 1, 0}, {19, 1, 1}, {20, 2, 1}, {45, 3, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.queued);
        w.freshSession({{"stores", 1}, {"products", 60}});
        ASSERT_TRUE(w.download().succeeded());
        if (c.queued) {
            queue(w, "Product", c.queued);
        }
        w.sandbox.adminDelete("requests");
        const auto fetched = fetchUpdates();
        ASSERT_TRUE(fetched) << fetched.error.toStdString();
        EXPECT_EQ(fetched.value->notifications, c.queued);
        EXPECT_EQ(w.requests("/api/DownloadData/GetNotifications").size(), c.requests);
        const QJsonArray acks = w.sandbox.received("acknowledgements");
        EXPECT_EQ(static_cast<std::size_t>(acks.size()), c.acknowledgements);
        EXPECT_EQ(pendingOnServer(w), 0);
    }
}

TEST_F(RoundTripTest, WarehouseDeletionRemovesTheWarehouseAndItsBaseObject) {
    w.freshSession({{"stores", 1}, {"products", 5}});
    ASSERT_TRUE(w.download().succeeded());
    ASSERT_EQ(w.count("Warehouse", "Id = 201"), 1);
    ASSERT_TRUE(
        w.sandbox.adminPost("changes", {{"tableName", "Warehouse"}, {"op", "d"}, {"rowId", 201}}));
    ASSERT_TRUE(fetchUpdates());
    EXPECT_EQ(w.count("Warehouse", "Id = 201"), 0);
    EXPECT_EQ(w.count("BaseObject", "Id = 201"), 0);
    EXPECT_EQ(w.count("Warehouse", "Id = 200"), 1);
}

// A fault part-way through the notifications stops the pass; what was applied
// stays applied, and the next pass applies the rest (and the unacknowledged
// batch once more) so that the local rows end as a download gives them.
TEST_F(RoundTripTest, FaultPartWayThroughNotificationsIsMadeUpByTheNextPass) {
    const struct {
        const char* name;
        QJsonObject fault;
    } cases[] = {
        {"acknowledgement fails",
         {{"path", "/api/DownloadData/NotificationReceived"}, {"status", 503}}},
        {"batch cut short", {{"path", "/api/DownloadData/GetNotifications"}, {"truncate", true}}},
        {"connection closed",
         {{"path", "/api/DownloadData/GetNotifications"}, {"close", true}, {"count", 2}}},
        {"server error", {{"path", "/api/DownloadData/GetNotifications"}, {"status", 500}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        w.freshSession({{"stores", 1}, {"products", 60}});
        ASSERT_TRUE(w.download().succeeded());
        queue(w, "Product", 45);
        queue(w, "*");
        const int queued = pendingOnServer(w);
        ASSERT_TRUE(w.fault(c.fault));
        const auto failed = fetchUpdates();
        ASSERT_FALSE(failed);
        EXPECT_FALSE(failed.error.isEmpty());
        EXPECT_FALSE(SyncClass::isRunning());
        EXPECT_EQ(pendingOnServer(w), queued);

        const auto again = fetchUpdates();
        ASSERT_TRUE(again) << again.error.toStdString();
        EXPECT_EQ(pendingOnServer(w), 0);
        const auto applied = changeableRows(w);
        ASSERT_TRUE(w.download().succeeded());
        const auto downloaded = changeableRows(w);
        for (const auto& [table, rows] : applied)
            EXPECT_EQ(rows, downloaded.at(table)) << table.toStdString();
    }
}
