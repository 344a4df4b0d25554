// The customer editor and list on the shared editor and list framework, over
// a real database file: a new record's defaults, save twice = one insert then
// an update, an existing record marked for upload again, a missing record,
// leaving the screen while a save runs, and the list with its filter.

#include "db_fixture.h"

#include "Outcome.h"
#include "business/customers/CustomerDataBloc.h"
#include "business/customers/CustomerListBloc.h"
#include "db/OpenDatabase.h"
#include "foundation/Toast.h"

#include <QAbstractItemModelTester>
#include <QPointer>
#include <QRegularExpression>
#include <QTest>

namespace zeltra::testing {
namespace {

using zeltra::test::finish;

class CustomersTest : public OpenDbTest {
protected:
    void SetUp() override {
        OpenDbTest::SetUp();
        StoreCurrencyMapping yer;
        yer.StoreId = 7;
        yer.CurrencyId = 3;
        yer.CurrencyCode = QStringLiteral("YER");
        shared->storeCurrencyMappingDao().insertCurrency(yer);
    }
    // A customer of a store as the download leaves it (transfer status 2).
    void addCustomer(const QString& guid, const QString& name, bool active = true,
                     std::int64_t store = 7) {
        BaseObject b = BaseObject::createEmpty(kCustomerOrEmployeeKind);
        b.ObjectGuid = guid;
        b.Id = 500;
        b.Name = name;
        b.Active = active;
        b.TransferStatusId = kTransferDone;
        shared->baseObjectDao().addOrUpdate(b);
        StoreCustomer c = StoreCustomer::createEmpty();
        c.ObjectGuid = guid;
        c.StoreId = store;
        c.CurrencyId = 3;
        c.MaxCreditLimit = 100;
        c.Notes = QStringLiteral("evening");
        shared->storeCustomerDao().insertStoreCustomer(c);
    }
    static bool loaded(CustomerDataBloc& bloc) {
        return QTest::qWaitFor([&] { return bloc.loaded(); }, 5000) && !bloc.missing();
    }
};

TEST_F(CustomersTest, ANewCustomerStartsEmptyActiveAndPendingAndWaitsUntilLoaded) {
    CustomerDataBloc bloc;
    // Nothing loaded yet: every field reads undefined, the save icon is grey.
    EXPECT_FALSE(bloc.currencyValue().isValid());
    EXPECT_FALSE(bloc.baseObject()->nameValue().isValid());
    EXPECT_FALSE(bloc.submitValidValue());
    ASSERT_TRUE(loaded(bloc));
    EXPECT_EQ(bloc.baseObject()->nameValue(), QVariant(QString()));
    EXPECT_EQ(bloc.baseObject()->activeValue(), QVariant(true));
    EXPECT_EQ(bloc.currencyValue().toLongLong(), 0);
    EXPECT_EQ(bloc.notesValue(), QVariant(QString()));
    const BaseObject row = bloc.baseObject()->getObject();
    EXPECT_TRUE(
        QRegularExpression(
            QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"))
            .match(row.ObjectGuid)
            .hasMatch())
        << row.ObjectGuid.toStdString();
    EXPECT_EQ(row.TransferStatusId, kTransferPending);
    EXPECT_EQ(row.BaseObjectTypeId, kCustomerOrEmployeeKind);
    EXPECT_EQ(row.StoreId, 7);
    // The currency options are the store's; the save icon follows the loaded values.
    EXPECT_EQ(bloc.currenciesList.value().size(), 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return bloc.submitValidValue(); }, 5000));
}

TEST_F(CustomersTest, SavingANewCustomerTwiceInsertsOnceThenUpdates) {
    CustomerDataBloc bloc;
    ASSERT_TRUE(loaded(bloc));
    bloc.baseObject()->changeName(QStringLiteral("Amal Saleh"));
    bloc.changeCurrency(3);
    bloc.changeMaxCreditLimit(500.0);
    bloc.changeNotes(QStringLiteral("pays on Fridays"));
    ASSERT_TRUE(finish(bloc.saveAsync()));
    const QString guid = bloc.guid();
    ASSERT_FALSE(guid.isEmpty());

    auto base = shared->baseObjectDao().findBaseObjectByGuid(guid);
    ASSERT_TRUE(base);
    EXPECT_EQ(base->Name, "Amal Saleh");
    EXPECT_EQ(base->BaseObjectTypeId, 100);
    EXPECT_TRUE(base->Active);
    EXPECT_EQ(base->TransferStatusId, 0);
    auto customer = shared->storeCustomerDao().findStoreCustomerByGuid(guid);
    ASSERT_TRUE(customer);
    EXPECT_EQ(customer->StoreId, 7);
    EXPECT_EQ(customer->CurrencyId, 3);
    EXPECT_EQ(customer->MaxCreditLimit, 500.0);
    EXPECT_TRUE(customer->IsActive);
    EXPECT_EQ(customer->Notes, "pays on Fridays");

    // The second save updates the same rows: no key conflict, no second row.
    std::vector<QString> toasts;
    auto c = QObject::connect(&ToastBus::instance(), &ToastBus::toastRequested,
                              [&](int, const QString& text) { toasts.push_back(text); });
    bloc.changeNotes(QStringLiteral("cash only"));
    ASSERT_TRUE(finish(bloc.saveAsync()));
    QObject::disconnect(c);
    EXPECT_TRUE(toasts.empty());
    EXPECT_EQ(bloc.guid(), guid);
    EXPECT_EQ(shared->storeCustomerDao().findAllStoreCustomersByStoreId(7).size(), 1u);
    EXPECT_EQ(shared->storeCustomerDao().findStoreCustomerByGuid(guid)->Notes, "cash only");
}

TEST_F(CustomersTest, SavingAnExistingCustomerMarksItForUploadAgain) {
    addCustomer(QStringLiteral("c-1"), QStringLiteral("Hadi"));
    CustomerDataBloc bloc(QStringLiteral("c-1"));
    ASSERT_TRUE(loaded(bloc));
    EXPECT_EQ(bloc.baseObject()->nameValue().toString(), "Hadi");
    EXPECT_EQ(bloc.currencyValue().toLongLong(), 3);
    EXPECT_EQ(bloc.maxCreditLimitValue().toDouble(), 100.0);
    EXPECT_EQ(bloc.notesValue().toString(), "evening");
    bloc.baseObject()->changeName(QStringLiteral("Hadi Omar"));
    ASSERT_TRUE(finish(bloc.saveAsync()));
    const auto base = shared->baseObjectDao().findBaseObjectByGuid(QStringLiteral("c-1"));
    EXPECT_EQ(base->Name, "Hadi Omar");
    EXPECT_EQ(base->TransferStatusId, 0);
    EXPECT_EQ(base->Id, 500);  // the server's id stays
}

TEST_F(CustomersTest, AGuidWithoutARowLeavesTheFieldsWaitingAndWritesNothing) {
    CustomerDataBloc bloc(QStringLiteral("missing"));
    // Both loads have run and found nothing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return bloc.missing(); }, 5000));
    EXPECT_FALSE(bloc.loaded());
    EXPECT_FALSE(bloc.currencyValue().isValid());
    EXPECT_FALSE(bloc.baseObject()->nameValue().isValid());
    ASSERT_TRUE(finish(bloc.saveAsync()));
    EXPECT_TRUE(shared->baseObjectDao().findBaseObjectsByTransferStatus(0).empty());
}

// The screen goes away (its editor freed) while the save waits for the
// database: the save still writes, and touches nothing of the freed editor.
TEST_F(CustomersTest, LeavingTheScreenWhileItsSaveRuns) {
    auto* bloc = new CustomerDataBloc;
    ASSERT_TRUE(loaded(*bloc));
    bloc->baseObject()->changeName(QStringLiteral("Late Leaver"));
    const QString guid = bloc->baseObject()->getObject().ObjectGuid;
    bloc->save();
    EXPECT_TRUE(bloc->saving());
    bloc->dispose();
    delete bloc;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return shared->storeCustomerDao().findStoreCustomerByGuid(guid).has_value(); },
        5000));

    // And leaving while it still loads. An editor opened after it ends its
    // load after the freed one's steps have come (the database takes turns in
    // order): by then those have met their guard.
    auto* loading = new CustomerDataBloc(QStringLiteral("c-x"));
    delete loading;
    CustomerDataBloc after(QStringLiteral("c-x"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return after.missing(); }, 5000));
}

TEST_F(CustomersTest, TheListShowsTheStoresCustomersAndFiltersFromTheFirstChange) {
    CustomerListBloc empty;
    finish(empty.load());
    EXPECT_TRUE(empty.state().isSuccess());
    EXPECT_EQ(empty.rows()->count(), 0);  // "Not Data Found"

    addCustomer(QStringLiteral("c-1"), QStringLiteral("Hadi Omar"));
    addCustomer(QStringLiteral("c-2"), QStringLiteral("Huda Ali"), false);
    addCustomer(QStringLiteral("c-3"), QStringLiteral("Other Store"), true, 8);
    CustomerListBloc bloc;
    QAbstractItemModelTester tester(bloc.rows(),
                                    QAbstractItemModelTester::FailureReportingMode::Fatal);
    QAbstractItemModelTester source(&bloc.model,
                                    QAbstractItemModelTester::FailureReportingMode::Fatal);
    finish(bloc.load());
    ASSERT_TRUE(bloc.state().isSuccess());
    // Right after loading the inactive customer is listed too.
    ASSERT_EQ(bloc.rows()->count(), 2);
    EXPECT_EQ(bloc.rows()->get(0)["objectGuid"].toString(), "c-1");
    bloc.changeName(QStringLiteral("H"));
    EXPECT_EQ(bloc.rows()->count(), 1);
    bloc.changeActive(false);
    ASSERT_EQ(bloc.rows()->count(), 1);
    EXPECT_EQ(bloc.rows()->get(0)["name"].toString(), "Huda Ali");
    bloc.changeName(QStringLiteral("huda"));  // letter case counts
    EXPECT_EQ(bloc.rows()->count(), 0);

    // Loading again keeps the filter and shows a customer added since.
    bloc.changeName(QString());
    bloc.changeActive(true);
    addCustomer(QStringLiteral("c-4"), QStringLiteral("New One"));
    finish(bloc.load());
    EXPECT_EQ(bloc.rows()->count(), 2);
}

}  // namespace
}  // namespace zeltra::testing
