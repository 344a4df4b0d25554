// The vendor, employee, warehouse and point-of-sale editors and lists, and
// the add-or-link search, on the shared framework over a real database file.

#include "db_fixture.h"

#include "Outcome.h"
#include "api/ApiRestClient.h"
#include "business/employees/EmployeeBlocs.h"
#include "business/framework/BaseObjectAddorUpdateBloc.h"
#include "business/pointsofsale/PointOfSaleBlocs.h"
#include "business/vendors/VendorBlocs.h"
#include "business/warehouses/WarehouseBlocs.h"
#include "db/CurrentSession.h"
#include "db/OpenDatabase.h"
#include "foundation/Toast.h"
#include "i18n/Messages.h"

#include <QAbstractItemModelTester>
#include <QTest>

namespace zeltra::testing {
namespace {

using zeltra::test::finish;
using zeltra::test::must;

// Seeds rows through the DAOs, lets an editor or list bloc work on them, then reads the rows or
// the filtered list back to see the effect. An editor test seeds first, constructs the bloc, waits
// in loaded(), changes fields and only then saves, because the load runs asynchronously. A base
// object and its vendor, employee or warehouse row share one ObjectGuid; the base object carries
// the name and the transfer status. List tests load once and then apply filters, counting the rows
// left. Some cases also lean on process-wide state: the current employee, the toast bus and the
// API client.
class EntitiesTest : public OpenDbTest {
protected:
    // currentEmployee() hands out state that outlives the fixture. Without the reset, the id 77
    // set by the warehouse test would still be the default responsible person in a later test.
    void TearDown() override {
        currentEmployee() = StoreEmployee{};
        OpenDbTest::TearDown();
    }
    // The row is stored as already transferred, so a test that later reads status 0 knows the save
    // under test changed it. An id of 0 serves for a row the server has not numbered yet.
    BaseObject addBase(const QString& guid, std::int64_t id, const QString& name,
                       std::int64_t kind) {
        BaseObject b = BaseObject::createEmpty(kind);
        b.ObjectGuid = guid;
        b.Id = id;
        b.Name = name;
        b.TransferStatusId = kTransferDone;
        shared->baseObjectDao().addOrUpdate(b);
        return b;
    }
    // A warehouse whose row id and base-object id differ.
    void addWarehouse(const QString& guid, std::int64_t rowId, std::int64_t baseId,
                      const QString& name) {
        // Both rows get the same guid, and BaseObjectId repeats the base row's Id. With pairs such
        // as 5 and 50, code that takes one id for the other fails the comparison instead of
        // passing by luck.
        addBase(guid, baseId, name, kWarehouseKind);
        Warehouse w = Warehouse::createEmpty();
        w.ObjectGuid = guid;
        w.Id = rowId;
        w.BaseObjectId = baseId;
        shared->warehouseDao().insertWarehouse(w);
    }
    template <class Bloc>
    static bool loaded(Bloc& bloc) {
        // qWaitFor keeps the event loop turning, which the asynchronous load needs to finish.
        // After 5 seconds it gives up and returns false, so the caller's ASSERT_TRUE ends the test
        // rather than letting it hang.
        return QTest::qWaitFor([&] { return bloc.loaded(); }, 5000);
    }
};

// Only a column of the vendor row is edited, yet the status checked is the one on the base object.
// addBase stored it as transferred, so reading 0 afterwards shows that saving the vendor row also
// marks its base object.
TEST_F(EntitiesTest, AnEditedVendorIsMarkedForUploadAgain) {
    addBase(QStringLiteral("v-1"), 300, QStringLiteral("Acme"), kStoreOrVendorKind);
    StoreVendor v = StoreVendor::createEmpty();
    v.ObjectGuid = QStringLiteral("v-1");
    v.MaxDebitLimit = 5;
    shared->storeVendorDao().insertStoreVendor(v);
    VendorDataBloc bloc(QStringLiteral("v-1"));
    ASSERT_TRUE(loaded(bloc));
    EXPECT_EQ(bloc.maxDebitLimitValue().toDouble(), 5.0);
    bloc.changeMaxDebitLimit(9.5);
    ASSERT_TRUE(finish(bloc.saveAsync()));
    EXPECT_EQ(shared->baseObjectDao().findBaseObjectByGuid(QStringLiteral("v-1"))->TransferStatusId,
              0);
    EXPECT_EQ(
        shared->storeVendorDao().findStoreVendorByObjectGuid(QStringLiteral("v-1"))->MaxDebitLimit,
        9.5);
}

TEST_F(EntitiesTest, AnEmployeeWithoutNotesOpensAndSavesWithEmptyNotes) {
    addBase(QStringLiteral("e-1"), 400, QStringLiteral("Sami"), kCustomerOrEmployeeKind);
    StoreEmployee e = StoreEmployee::createEmpty();
    e.ObjectGuid = QStringLiteral("e-1");
    e.StoreId = 7;
    e.Position = QStringLiteral("Cashier");
    e.Notes = std::nullopt;
    e.AccountingClassId = 4;
    e.CashBalance = 12.5;
    shared->storeEmployeeDao().insertStoreEmployee(e);
    EmployeeDataBloc bloc(QStringLiteral("e-1"));
    ASSERT_TRUE(loaded(bloc));
    // A null column has to read as empty text. An invalid value would mean that the field is still
    // waiting for its load.
    EXPECT_EQ(bloc.notesValue(), QVariant(QString()));
    EXPECT_EQ(bloc.accountingClassIdValue().toLongLong(), 4);
    EXPECT_EQ(bloc.employmentTypesList.value().size(), 5);
    EXPECT_EQ(bloc.getHoursTypesList.value().size(), 3);
    bloc.changeSalary(120000.0);
    // Null is how the form says that no class is chosen. It must reach the column as an absent
    // value, not as class 0, and replace the 4 seeded above.
    bloc.changeAccountingClassId(QVariant::fromValue(nullptr));
    ASSERT_TRUE(finish(bloc.saveAsync()));
    const auto saved =
        shared->storeEmployeeDao().findStoreEmployeeByObjectGuid(QStringLiteral("e-1"));
    ASSERT_TRUE(saved);
    // Notes is an optional column, and an absent optional never equals a QString, so this passes
    // only if the save replaced the null with real, empty text.
    EXPECT_EQ(saved->Notes, QString());
    EXPECT_EQ(saved->Salary, 120000.0);
    EXPECT_FALSE(saved->AccountingClassId.has_value());
    EXPECT_EQ(saved->CashBalance, 12.5);  // a column without a field is kept
    EXPECT_EQ(saved->Position, "Cashier");
}

TEST_F(EntitiesTest, EmployeeSearchesByNameOrByPositionNotBoth) {
    for (const auto& [guid, name, position] :
         {std::tuple{"e-1", "Sami Ali", "Cashier"}, std::tuple{"e-2", "Rana Saleh", "Store keeper"},
          std::tuple{"e-3", "Ali Omar", "Head cashier"}}) {
        // All three base objects carry Id 0, so only the guid tells them apart when an employee is
        // matched with a name.
        addBase(QString::fromLatin1(guid), 0, QString::fromLatin1(name), kCustomerOrEmployeeKind);
        StoreEmployee e = StoreEmployee::createEmpty();
        e.ObjectGuid = QString::fromLatin1(guid);
        e.StoreId = 7;
        e.Position = QString::fromLatin1(position);
        shared->storeEmployeeDao().insertStoreEmployee(e);
    }
    EmployeeListBloc bloc;
    // One tester watches the filtered rows and the other the model beneath them. In Fatal mode a
    // wrong model signal during loading or filtering aborts the run at once.
    QAbstractItemModelTester tester(bloc.rowsModel(),
                                    QAbstractItemModelTester::FailureReportingMode::Fatal);
    QAbstractItemModelTester source(&bloc.model,
                                    QAbstractItemModelTester::FailureReportingMode::Fatal);
    finish(bloc.load());
    ASSERT_EQ(bloc.shown.count(), 3);
    // The search matches inside the text: "ashier" is found in "Cashier" and in "Head cashier" but
    // not in "Store keeper", which leaves two rows.
    bloc.searchposition(QStringLiteral("ashier"));
    ASSERT_EQ(bloc.shown.count(), 2);
    EXPECT_EQ(bloc.shown.get(0)["name"].toString(), "Sami Ali");  // named by its base object
    // The name search starts again from the whole list.
    bloc.searchbyName(QStringLiteral("Ali"));
    EXPECT_EQ(bloc.shown.count(), 2);
    // Letter case counts. "Ali" is in "Sami Ali" and "Ali Omar", while "ali" is in none of the
    // three names, so the list empties.
    bloc.searchbyName(QStringLiteral("ali"));
    EXPECT_EQ(bloc.shown.count(), 0);
}

TEST_F(EntitiesTest, AWarehouseWithoutResponsibleStartsWithTheCurrentEmployee) {
    // Set before either editor is constructed, since both are expected to pick the id up while
    // they load.
    currentEmployee().BaseObjectId = 77;
    WarehouseDataBloc fresh;
    ASSERT_TRUE(loaded(fresh));
    EXPECT_EQ(fresh.responsibleValue().toLongLong(), 77);

    // The warehouse is seeded without a responsible person, so an existing record gets the same
    // default as a new one.
    addWarehouse(QStringLiteral("w-1"), 5, 50, QStringLiteral("Main"));
    WarehouseDataBloc bloc(QStringLiteral("w-1"));
    ASSERT_TRUE(loaded(bloc));
    EXPECT_EQ(bloc.responsibleValue().toLongLong(), 77);
    // Nothing was edited, so the 77 found in the row afterwards can only be the default that the
    // load put in the field.
    ASSERT_TRUE(finish(bloc.saveAsync()));
    const auto saved = shared->warehouseDao().findWarehouseByGuid(QStringLiteral("w-1"));
    EXPECT_EQ(saved->ResponsibleBaseObjectId, 77);
    EXPECT_EQ(saved->Id, 5);  // kept as loaded
    EXPECT_EQ(saved->BaseObjectId, 50);
}

TEST_F(EntitiesTest, APointOfSaleStoresTheChosenWarehouseByBothIds) {
    addWarehouse(QStringLiteral("w-1"), 5, 50, QStringLiteral("Main"));
    addWarehouse(QStringLiteral("w-2"), 6, 60, QStringLiteral("Back"));
    PointOfSaleDataBloc bloc;
    ASSERT_TRUE(loaded(bloc));
    EXPECT_EQ(bloc.warehousesList.value().size(), 2);
    bloc.changeName(QStringLiteral("Till 3"));
    // The field takes the base object id. The save has to find the warehouse with that id and
    // store its row id as well: 60 leads to "Back", whose row id is 6. Storing the chosen number
    // in both columns would fail the check on WarehouseId.
    bloc.changeWarehouseId(60);
    ASSERT_TRUE(must(bloc.saveAsync()));
    const auto row = shared->pointOfSaleDao().findAllPointOfSaleByGuid(bloc.guid());
    ASSERT_TRUE(row);
    EXPECT_EQ(row->WarehouseBaseObjectId, 60);
    EXPECT_EQ(row->WarehouseId, 6);
    EXPECT_EQ(row->TransferStatusId, 0);
    EXPECT_EQ(row->StoreId, 7);
    // Saving again updates the row.
    bloc.changeName(QStringLiteral("Till 3b"));
    ASSERT_TRUE(must(bloc.saveAsync()));
    EXPECT_EQ(shared->pointOfSaleDao().findAllPointOfSalesByStoreId(7).size(), 1u);

    // No warehouse of the store has the chosen id: nothing is written, and
    // the user is told why.
    PointOfSaleDataBloc orphan;
    ASSERT_TRUE(loaded(orphan));
    orphan.changeWarehouseId(0);
    std::vector<int> kinds;
    // Connected only now, so the earlier saves add nothing to the list and exactly one warning is
    // expected. The lambda refers to a local vector while the bus is shared by the whole process,
    // so the connection is cut before the vector goes away.
    auto c = QObject::connect(&ToastBus::instance(), &ToastBus::toastRequested,
                              [&](int kind, const QString&) { kinds.push_back(kind); });
    EXPECT_FALSE(must(orphan.saveAsync()));
    QObject::disconnect(c);
    EXPECT_EQ(kinds, std::vector<int>{ToastBus::Warning});
    // The one row is the till saved twice above; the refused save added none.
    EXPECT_EQ(shared->pointOfSaleDao().findAllPointOfSalesByStoreId(7).size(), 1u);
}

// The upload gave the rows their server ids while the form was open (the
// rows were made here, with Id 0): the next save keeps those ids, and the
// rows wait for upload again.
TEST_F(EntitiesTest, ASaveAfterTheUploadKeepsTheServerIds) {
    const QString guid = QStringLiteral("w-new");
    addWarehouse(guid, 0, 0, QStringLiteral("Yard"));
    // The till's warehouse must exist when the till is saved. Without a row for base id 50 the
    // save would be refused, as for the orphan in the test before.
    addWarehouse(QStringLiteral("w-1"), 5, 50, QStringLiteral("Main"));
    PointOfSale point = PointOfSale::createEmpty();
    point.WarehouseId = 5;
    point.WarehouseBaseObjectId = 50;
    shared->pointOfSaleDao().insertPointOfSale(point);
    WarehouseDataBloc warehouse(guid);
    PointOfSaleDataBloc till(point.ObjectGuid);
    // Both editors must hold the old ids before the upload is played below. An editor still
    // loading could read the new ids from the database, and the test would no longer show that a
    // save keeps ids it never loaded.
    ASSERT_TRUE(loaded(warehouse) && loaded(till));

    // What the upload writes when the server accepts them.
    auto base = *shared->baseObjectDao().findBaseObjectByGuid(guid);
    base.Id = 620;
    base.TransferStatusId = kTransferDone;
    shared->baseObjectDao().updateBaseObject(base);
    auto row = *shared->warehouseDao().findWarehouseByGuid(guid);
    row.Id = 620;
    shared->warehouseDao().updateWarehouse(row);
    point.Id = 910;
    point.TransferStatusId = kTransferDone;
    shared->pointOfSaleDao().updatePointOfSale(point);

    // The editor still holds the copy loaded with id 0. Writing that copy back whole would turn
    // 620 into 0 again, so the ids have to come from the row as it is at the time of the save.
    warehouse.baseObject()->changeName(QStringLiteral("Yard 2"));
    ASSERT_TRUE(finish(warehouse.saveAsync()));
    till.changeName(QStringLiteral("Till 4"));
    ASSERT_TRUE(must(till.saveAsync()));

    base = *shared->baseObjectDao().findBaseObjectByGuid(guid);
    EXPECT_EQ(base.Name, "Yard 2");
    EXPECT_EQ(base.Id, 620);
    EXPECT_EQ(base.TransferStatusId, kTransferPending);
    EXPECT_EQ(shared->warehouseDao().findWarehouseByGuid(guid)->Id, 620);
    const auto saved = shared->pointOfSaleDao().findAllPointOfSaleByGuid(point.ObjectGuid);
    EXPECT_EQ(saved->Name, "Till 4");
    EXPECT_EQ(saved->Id, 910);
    EXPECT_EQ(saved->TransferStatusId, kTransferPending);
}

TEST_F(EntitiesTest, ThePointOfSaleWarehouseFilterComparesBaseObjectIds) {
    addWarehouse(QStringLiteral("w-1"), 5, 50, QStringLiteral("Main"));
    // The two ids differ in each row, so a filter on the wrong column would show. Point p-2 refers
    // to a warehouse that was not added, and the list is still expected to show it.
    for (const auto& [guid, name, rowId, baseId] :
         {std::tuple{"p-1", "Front", 5, 50}, std::tuple{"p-2", "Back", 6, 60}}) {
        PointOfSale p = PointOfSale::createEmpty();
        p.ObjectGuid = QString::fromLatin1(guid);
        p.Name = QString::fromLatin1(name);
        p.WarehouseId = rowId;
        p.WarehouseBaseObjectId = baseId;
        shared->pointOfSaleDao().insertPointOfSale(p);
    }
    PointOfSaleListBloc bloc;
    QAbstractItemModelTester tester(bloc.rowsModel(),
                                    QAbstractItemModelTester::FailureReportingMode::Fatal);
    finish(bloc.load());
    EXPECT_EQ(bloc.shown.count(), 2);  // the placeholder: every warehouse
    // 50 is the base object id of "Front". Compared with the row ids 5 and 6 it would match
    // nothing.
    bloc.changewarehouseId(50);
    ASSERT_EQ(bloc.shown.count(), 1);
    EXPECT_EQ(bloc.shown.get(0)["name"].toString(), "Front");
    // The filters add up: "Back" belongs to 60, so with 50 still chosen no row passes both.
    bloc.changename(QStringLiteral("Back"));
    EXPECT_EQ(bloc.shown.count(), 0);
    // Null lifts the warehouse filter but leaves the name filter, so "Back" alone comes back.
    bloc.changewarehouseId(QVariant::fromValue(nullptr));
    EXPECT_EQ(bloc.shown.count(), 1);
}

TEST_F(EntitiesTest, AddOrLinkSearchRules) {
    // With no client set, the search and the registration below take their no-server path and no
    // network is needed.
    Constants::setApiClient(nullptr);
    baseObjectAddorUpdateBloc bloc(BaseObjectType::Customer, BaseObjectKind::customer);
    QAbstractItemModelTester tester(&bloc.results,
                                    QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(bloc.stateValue(), BlocFailure(Messages::text("addOrLinkSearchHint")));
    bloc.changeName(QStringLiteral("ab"));
    // Two letters are refused for their length, while the three letters further down get as far as
    // looking for a server, so the shortest accepted search is three.
    finish(bloc.getData());
    EXPECT_EQ(bloc.stateValue(), BlocFailure(Messages::text("addOrLinkSearchTooShort")));
    // No server to ask: said so, never "nobody found"; the hint again.
    std::vector<QString> toasts;
    auto c = QObject::connect(&ToastBus::instance(), &ToastBus::toastRequested,
                              [&](int, const QString& text) { toasts.push_back(text); });
    bloc.changeName(QStringLiteral("abc"));
    finish(bloc.getData());
    EXPECT_EQ(bloc.stateValue(), BlocFailure(Messages::text("addOrLinkSearchHint")));
    EXPECT_EQ(bloc.results.rowCount(), 0);
    EXPECT_EQ(toasts, std::vector<QString>{Messages::text("addOrLinkSearchFailed")
                                               .arg(Messages::text("addOrLinkNoServer"))});
    // Emptied so that the last check sees only the toast of the registration.
    toasts.clear();

    // A registration without a server: the failure toast, nothing written.
    const auto result = finish(bloc.add(12));
    QObject::disconnect(c);
    ASSERT_TRUE(result);
    EXPECT_FALSE(result.value->first);
    EXPECT_TRUE(result.value->second.isEmpty());
    EXPECT_EQ(toasts, std::vector<QString>{Messages::text("addOrLinkFailed")});
}

}  // namespace
}  // namespace zeltra::testing
