// The name-and-active filter of the entity lists and the store list built on
// it, over a real database file.

#include "db_fixture.h"

#include "Outcome.h"
#include "business/stores/StoreListBloc.h"
#include "db/OpenDatabase.h"
#include "foundation/Toast.h"

#include <QAbstractItemModelTester>
#include <QCoreApplication>

namespace zeltra::testing {
namespace {

using zeltra::test::finish;

// Active unless the caller says otherwise. The guid and id must match those of the entity this
// object describes, as addStore passes the same pair to both records.
BaseObject base(const char* guid, std::int64_t id, const char* name, bool active = true) {
    BaseObject b = BaseObject::createEmpty(1);
    b.ObjectGuid = guid;
    b.Id = id;
    b.Name = name;
    b.Active = active;
    return b;
}

// The names a model shows, in order.
std::vector<QString> names(const QAbstractItemModel& model) {
    std::vector<QString> out;
    // The role number is looked up by name, so the helper works with models that number their
    // roles differently. QHash::key gives 0, which is Qt::DisplayRole, when no role is called
    // "name".
    const int role = model.roleNames().key("name");
    for (int i = 0; i < model.rowCount(); ++i)
        out.push_back(model.index(i, 0).data(role).toString());
    return out;
}

TEST(BaseObjectfilterBlocTest, FiltersByNameAndActiveFromTheFirstChange) {
    RowListModel<StoreCustomerListModel> rows;
    rows.setRows(makeSnapshot(std::vector<StoreCustomerListModel>{{"a", "Palm Market", true},
                                                                  {"b", "palm corner", false},
                                                                  {"c", "Downtown", true},
                                                                  {"d", "Old Palm", false}}));
    BaseObjectfilterBloc f;
    // Attached before init so that the signals of the first fill are checked too. In Fatal mode a
    // broken model contract ends the test program at once.
    QAbstractItemModelTester tester(&f.filteredList,
                                    QAbstractItemModelTester::FailureReportingMode::Fatal);
    f.init(&rows);
    // Unfiltered after init: the inactive rows too.
    EXPECT_EQ(f.filteredList.rowCount(), 4);

    // The cases run in order on one bloc, so each starts from the filter the previous one left.
    // The active flag is matched exactly: false shows the inactive rows only, not all rows. With
    // "Palm" and false, "palm corner" fails on its letter case and "Old Palm" stays.
    const struct {
        const char* name;
        bool active;
        std::vector<QString> expected;
    } cases[] = {
        {"", true, {"Palm Market", "Downtown"}},
        {"Palm", true, {"Palm Market"}},  // letter case counts
        {"palm", true, {}},
        {"", false, {"palm corner", "Old Palm"}},
        {"Palm", false, {"Old Palm"}},
    };
    for (const auto& c : cases) {
        f.changeName(QString::fromUtf8(c.name));
        f.changeActive(c.active);
        EXPECT_EQ(names(f.filteredList), c.expected) << c.name << " " << c.active;
        EXPECT_EQ(f.filteredList.count(), static_cast<int>(c.expected.size()));
    }

    // New rows under a set filter are filtered as they come.
    rows.setRows(makeSnapshot(
        std::vector<StoreCustomerListModel>{{"e", "Palm Bay", false}, {"f", "Palm Hill", true}}));
    // The last case left "Palm" and false in force: "Palm Bay" is inactive and passes, "Palm Hill"
    // has the name but is active.
    EXPECT_EQ(names(f.filteredList), std::vector<QString>{"Palm Bay"});
}

class StoreListTest : public OpenDbTest {
protected:
    // Writes two records under one guid and id. The name and the active flag go into the base
    // object only, so a listed store gets them from there.
    void addStore(const char* guid, std::int64_t id, const char* name, bool active = true) {
        Store s = Store::createEmpty();
        s.ObjectGuid = guid;
        s.Id = id;
        shared->storeDao().insertStore(s);
        shared->baseObjectDao().addOrUpdate(base(guid, id, name, active));
    }
    // The rows the list shows, as maps; the state must be a success.
    static QVariantList rows(StoreListBloc& bloc) {
        // This check does not stop the helper, so callers assert the size before they index into
        // the result.
        EXPECT_TRUE(bloc.state().isSuccess());
        QVariantList out;
        for (int i = 0; i < bloc.rows()->count(); ++i) out.push_back(bloc.rows()->get(i));
        return out;
    }
};

TEST_F(StoreListTest, LoadsOnceAndFilters) {
    addStore("s1", 100, "Palm Market");
    addStore("s2", 101, "Downtown", false);
    StoreListBloc bloc;
    QAbstractItemModelTester tester(bloc.rows(),
                                    QAbstractItemModelTester::FailureReportingMode::Fatal);
    // The source model is watched as well as the filtered one, since a fault in its signals would
    // otherwise show only through the filter.
    QAbstractItemModelTester source(&bloc.model,
                                    QAbstractItemModelTester::FailureReportingMode::Fatal);
    std::vector<BlocState::Kind> kinds;
    auto sub = bloc.allStores.listen([&](const BlocState& s) { kinds.push_back(s.kind()); });
    finish(bloc.load());
    // Loading and at least one outcome. It has to be an ASSERT, because kinds[0] is read next.
    ASSERT_GE(kinds.size(), 2u);
    EXPECT_EQ(kinds[0], BlocState::Loading);
    const QVariantList all = rows(bloc);
    ASSERT_EQ(all.size(), 2);
    const QVariantMap first = all[0].toMap();
    EXPECT_EQ(first["id"].toLongLong(), 100);
    EXPECT_EQ(first["name"].toString(), "Palm Market");
    EXPECT_EQ(first["objectGuid"].toString(), "s1");

    // A second load reads nothing: a store added since does not appear.
    addStore("s3", 102, "North");
    // An unchanged number of states shows that the second load did not even pass through Loading
    // again.
    const std::size_t before = bloc.allStores.values().size();
    finish(bloc.load());
    EXPECT_EQ(bloc.allStores.values().size(), before);

    bloc.changeActive(false);
    // Lets queued events run before the rows are read.
    QCoreApplication::processEvents();
    ASSERT_EQ(rows(bloc).size(), 1);
    EXPECT_EQ(rows(bloc)[0].toMap()["name"].toString(), "Downtown");
}

TEST_F(StoreListTest, SelectingMakesTheStoreCurrentAndSaysSo) {
    addStore("s1", 100, "Palm Market");
    StoreListBloc bloc;
    finish(bloc.load());
    std::vector<QString> toasts;
    // The bus is a singleton that outlives this test, while the lambda writes to a local vector.
    // The connection is therefore kept and cut by hand below.
    auto c = QObject::connect(&ToastBus::instance(), &ToastBus::toastRequested,
                              [&](int, const QString& text) { toasts.push_back(text); });
    int moved = 0;
    std::vector<qint64> selected;
    QObject::connect(&bloc, &StoreListBloc::currentStoreIdChanged, [&] { ++moved; });
    QObject::connect(&bloc, &StoreListBloc::storeSelected,
                     [&](qint64 id) { selected.push_back(id); });
    finish(bloc.select(100));
    QObject::disconnect(c);
    EXPECT_EQ(stores->store, 100);
    EXPECT_EQ(bloc.currentStoreId(), 100);
    // One selection gives exactly one change signal, however many places store the new id.
    EXPECT_EQ(moved, 1);
    EXPECT_EQ(selected, std::vector<qint64>{100});
    EXPECT_EQ(toasts, std::vector<QString>{"The Store Has been Selected"});
}

TEST_F(StoreListTest, AnUnreadableDatabaseIsAFailureState) {
    // Closed before the bloc exists, so the load meets no open database. It must still finish and
    // report the error as a state, not as an exception leaving finish.
    OpenDatabase::close();
    StoreListBloc bloc;
    finish(bloc.load());
    EXPECT_TRUE(bloc.state().isFailure());
    EXPECT_EQ(bloc.state().failureText(), "The local database is not open.");
}

}  // namespace
}  // namespace zeltra::testing
