// The store editor over a real database file: the address cascade's
// placeholder and kept-value rules (the country list holds only the rows
// without a parent), a new store's defaults with the first currency, and the
// columns kept as loaded.

#include "db_fixture.h"

#include "Outcome.h"
#include "business/stores/StoreDataBloc.h"
#include "db/CurrentSession.h"
#include "db/OpenDatabase.h"

#include <QTest>

namespace zeltra::testing {
namespace {

using zeltra::test::finish;

// The ids come out in the order of the list, so a comparison with this result checks the order of
// the options as well as their content. The variant has to hold an OptionList, as the
// ...ListValue() getters of the address give it.
std::vector<std::int64_t> values(const QVariant& options) {
    std::vector<std::int64_t> out;
    for (const auto& e : options.value<OptionList>().entries()) out.push_back(e.value);
    return out;
}

// Every test works on store 7 with currencies 3 and 5 and the small tree of places laid down in
// SetUp. The ids show the level: one digit for a country, two for a state, three for a district,
// which makes the case tables below readable.
class StoresTest : public OpenDbTest {
protected:
    void SetUp() override {
        OpenDbTest::SetUp();
        // Two countries with states; Yemen's first state has two districts,
        // Oman's state none, and Atlantis no states at all.
        const struct {
            std::int64_t id;
            const char* name;
            std::optional<std::int64_t> parent;
        } places[] = {{1, "Yemen", {}},     {2, "Oman", {}},     {3, "Atlantis", {}},
                      {10, "Sanaa", 1},     {11, "Aden", 1},     {20, "Muscat", 2},
                      {100, "Old City", 10}, {101, "Shuub", 10}, {110, "Crater", 11}};
        for (const auto& p : places)
            shared->countryDao().insertCountry({p.id, QString::fromLatin1(p.name), p.parent});
        // Currency 3 goes in before 5, and the new-store test expects 3. Stored stores use 5
        // instead, so a value kept from the row can be told from the default.
        for (std::int64_t currency : {3, 5}) {
            StoreCurrencyMapping m;
            m.StoreId = 7;
            m.CurrencyId = currency;
            m.CurrencyCode = QStringLiteral("C%1").arg(currency);
            shared->storeCurrencyMappingDao().insertCurrency(m);
        }
        currentEmployee().BaseObjectId = 77;
    }
    // The current employee is reached through a free function and outlives the fixture, so it is
    // put back to a blank one here; otherwise id 77 would leak into later tests.
    void TearDown() override {
        currentEmployee() = StoreEmployee{};
        OpenDbTest::TearDown();
    }
    // Writes the two rows that make up a store, joined by the ObjectGuid "s-1". The base object is
    // marked as transferred, so that a save which marks it pending again can be seen. The returned
    // record equals the stored row and serves as the base for comparisons.
    Store addStore(std::int64_t country, std::int64_t state, std::int64_t district) {
        BaseObject b = BaseObject::createEmpty(kStoreOrVendorKind);
        b.ObjectGuid = QStringLiteral("s-1");
        b.Id = 7;
        b.Name = QStringLiteral("Main");
        b.TransferStatusId = kTransferDone;
        shared->baseObjectDao().addOrUpdate(b);
        Store s = Store::createEmpty();
        s.ObjectGuid = b.ObjectGuid;
        s.Id = 7;
        s.CurrencyId = 5;
        s.ReportsCurrencyId = 5;
        s.CountryId = country;
        s.StateProvinceId = state;
        s.DistrictId = district;
        s.Latitude = 15.35;
        s.Longitude = 44.2;
        // From here on the columns are ones the saving test never changes. Its comparison of whole
        // rows fails if a save loses one of them.
        s.ShowPrice = false;
        s.InvoiceType = 4;
        s.StoreSellingTypeId = 2;
        s.DefaultPointOfSaleIdForOnlineOrdersId = 9;
        s.MaxSellPointsAllowed = 6;
        s.AvailableInCountryRegionIds = QStringLiteral("1,2");
        shared->storeDao().insertStore(s);
        return s;
    }
    // Waits until the cascade has settled on these state and district values.
    static bool settled(StoreDataBloc& bloc, std::int64_t state, std::int64_t district) {
        // Matching ids alone do not prove that the lists have arrived, so the load and the
        // district list are waited for too. The wait runs the event loop and gives up after five
        // seconds with false.
        return QTest::qWaitFor(
            [&] {
                return bloc.loaded() && bloc.address.districtsList.hasValue() &&
                       bloc.address.statesId.value() == state &&
                       bloc.address.districtId.value() == district;
            },
            5000);
    }
};

// The second case, traced: the stored state is 11 but district 100 belongs to state 10. The only
// district of 11 is 110, so the state stays and the district becomes 110.
TEST_F(StoresTest, TheAddressCascadeKeepsWhatStillBelongsAndOtherwiseTakesTheFirstOption) {
    const struct {
        const char* what;
        std::int64_t country, state, district;  // stored
        std::int64_t chooseCountry;             // 0: no change
        std::int64_t wantState, wantDistrict;
        std::vector<std::int64_t> states, districts;
    } cases[] = {
        {"stored address kept", 1, 10, 101, 0, 10, 101, {10, 11}, {100, 101}},
        {"district of another state", 1, 11, 100, 0, 11, 110, {10, 11}, {110}},
        {"no address yet", 0, 0, 0, 0, 0, 0, {0}, {0}},
        {"other country, state without districts", 1, 10, 101, 2, 20, 0, {20}, {0}},
        {"country without states", 1, 10, 101, 3, 0, 0, {0}, {0}},
        {"back to the first country", 2, 20, 0, 1, 10, 100, {10, 11}, {100, 101}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case stores its own address under the same guid, so the former store row has to go
        // first. The base object needs no such step because addStore writes it with addOrUpdate.
        shared->storeDao().deleteAll();
        addStore(c.country, c.state, c.district);
        StoreDataBloc bloc(QStringLiteral("s-1"));
        if (c.chooseCountry == 0) {
            ASSERT_TRUE(settled(bloc, c.wantState, c.wantDistrict));
        } else {
            // The stored address must settle before the country changes, or the running load and
            // the change could overtake each other. In these cases the stored address is
            // consistent and is expected unchanged at first.
            ASSERT_TRUE(settled(bloc, c.state, c.district));
            bloc.address.changecountryId(QVariant::fromValue<qlonglong>(c.chooseCountry));
            ASSERT_TRUE(settled(bloc, c.wantState, c.wantDistrict));
        }
        // settled returns at the first match; this pause gives a late step of the cascade time to
        // disturb the values before they are checked.
        QTest::qWait(20);  // nothing further moves
        EXPECT_EQ(values(bloc.address.statesListValue()), c.states);
        EXPECT_EQ(values(bloc.address.districtsListValue()), c.districts);
        EXPECT_EQ(bloc.address.statesId.value(), c.wantState);
        EXPECT_EQ(bloc.address.districtId.value(), c.wantDistrict);
        EXPECT_EQ(values(bloc.address.countriesListValue()), (std::vector<std::int64_t>{1, 2, 3}));
        if (c.states == std::vector<std::int64_t>{0}) {
            const auto& placeholder = bloc.address.statesListValue().value<OptionList>().entries();
            EXPECT_EQ(placeholder.front().text, QStringLiteral("Select The Parent"));
        }
        bloc.dispose();
    }
}

TEST_F(StoresTest, ANewStoreStartsOnTheFirstCurrencyWithTheCurrentEmployeeResponsible) {
    StoreDataBloc bloc;
    ASSERT_TRUE(settled(bloc, 0, 0));
    EXPECT_EQ(bloc.currencyId.value(), 3);
    EXPECT_EQ(bloc.reportsCurrencyId.value(), 3);
    EXPECT_EQ(bloc.responsibleBaseEntityObjectId.value(), 77);
    const struct {
        // References to the editor's own streams, so the table must not outlive bloc.
        const ValueStream<bool>& flag;
        bool on;
    } flags[] = {{bloc.allowShowCustomers, true}, {bloc.displayedNameOnBill, true},
                 {bloc.allowSalesInDebit, true},  {bloc.showSaller, true},
                 {bloc.showQRCode, true},         {bloc.showFaxNumber, true},
                 {bloc.showProductIndex, false},  {bloc.acceptingOrders, false},
                 {bloc.allowPromotions, false},   {bloc.allowShipping, false}};
    for (std::size_t i = 0; i < std::size(flags); ++i) EXPECT_EQ(flags[i].flag.value(), flags[i].on) << i;
}

TEST_F(StoresTest, SavingWritesTheFieldsAndAddressAndKeepsTheColumnsWithoutAControl) {
    const Store before = addStore(1, 10, 101);
    StoreDataBloc bloc(QStringLiteral("s-1"));
    ASSERT_TRUE(settled(bloc, 10, 101));
    EXPECT_EQ(bloc.currencyId.value(), 5);  // a stored currency among the options stays
    bloc.changeAllowShipping(true);
    bloc.changeShowTax(false);
    bloc.changeReportsCurrencyId(3);
    // District 101 belongs to state 10, so moving to state 11 must replace it with 110. Saving
    // before that has settled could write the old district beside the new state.
    bloc.address.changestatesId(11);
    ASSERT_TRUE(settled(bloc, 11, 110));
    bloc.address.changelatitude(12.78);
    bloc.address.changelongitude(45.03);
    ASSERT_TRUE(finish(bloc.saveAsync()));
    ASSERT_TRUE(finish(bloc.saveAsync()));  // the second save updates the same rows

    // Finding a single row after two saves shows that the second did not insert another.
    const auto stored = shared->storeDao().findAllStores();
    ASSERT_EQ(stored.size(), 1u);
    Store want = before;
    want.AllowShipping = true;
    want.ShowTax = false;
    want.ReportsCurrencyId = 3;
    want.StateProvinceId = 11;
    want.DistrictId = 110;
    want.Latitude = 12.78;
    want.Longitude = 45.03;
    EXPECT_EQ(stored[0], want);
    EXPECT_EQ(shared->baseObjectDao().findBaseObjectByGuid(QStringLiteral("s-1"))->TransferStatusId,
              kTransferPending);
}

}  // namespace
}  // namespace zeltra::testing
