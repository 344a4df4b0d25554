// The name-and-active filter of the entity lists and the store list built on
// it, over a real database file.

#include "db_fixture.h"

#include "Outcome.h"
#include "db/OpenDatabase.h"
#include "foundation/Toast.h"
#include "lists/StoreListBloc.h"

#include <QCoreApplication>

namespace zeltra::testing {
namespace {

using zeltra::test::finish;

BaseObject base(const char* guid, std::int64_t id, const char* name, bool active = true) {
    BaseObject b = BaseObject::createEmpty(1);
    b.ObjectGuid = guid;
    b.Id = id;
    b.Name = name;
    b.Active = active;
    return b;
}

std::vector<QString> names(const std::vector<BaseObject>& rows) {
    std::vector<QString> out;
    for (const auto& r : rows) out.push_back(r.Name);
    return out;
}

TEST(BaseObjectfilterBlocTest, FiltersByNameAndActiveFromTheFirstChange) {
    BaseObjectfilterBloc f;
    f.init({base("a", 1, "Palm Market"), base("b", 2, "palm corner", false),
            base("c", 3, "Downtown"), base("d", 4, "Old Palm", false)});
    // Unfiltered after init: the inactive rows too.
    EXPECT_EQ(f.filteredList.value().size(), 4u);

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
        EXPECT_EQ(names(f.filteredList.value()), c.expected) << c.name << " " << c.active;
    }
}

class StoreListTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        shared = std::shared_ptr<MyAppDatabase>(std::move(db));
        OpenDatabase::set(shared);
    }
    void TearDown() override {
        OpenDatabase::close();
        shared.reset();
        DbTest::TearDown();
    }
    void addStore(const char* guid, std::int64_t id, const char* name, bool active = true) {
        Store s = Store::createEmpty();
        s.ObjectGuid = guid;
        s.Id = id;
        shared->storeDao().insertStore(s);
        shared->baseObjectDao().addOrUpdate(base(guid, id, name, active));
    }
    static QVariantList rows(const StoreListBloc& bloc) {
        EXPECT_TRUE(bloc.state().isSuccess());
        return bloc.state().data().toList();
    }
    std::shared_ptr<MyAppDatabase> shared;
};

TEST_F(StoreListTest, LoadsOnceAndFilters) {
    addStore("s1", 100, "Palm Market");
    addStore("s2", 101, "Downtown", false);
    StoreListBloc bloc;
    std::vector<BlocState::Kind> kinds;
    auto sub = bloc.allStores.listen([&](const BlocState& s) { kinds.push_back(s.kind()); });
    finish(bloc.load());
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
    const std::size_t before = bloc.allStores.values().size();
    finish(bloc.load());
    EXPECT_EQ(bloc.allStores.values().size(), before);

    bloc.changeActive(false);
    QCoreApplication::processEvents();
    ASSERT_EQ(rows(bloc).size(), 1);
    EXPECT_EQ(rows(bloc)[0].toMap()["name"].toString(), "Downtown");
}

TEST_F(StoreListTest, SelectingMakesTheStoreCurrentAndSaysSo) {
    addStore("s1", 100, "Palm Market");
    StoreListBloc bloc;
    finish(bloc.load());
    std::vector<QString> toasts;
    auto c = QObject::connect(&ToastBus::instance(), &ToastBus::toastRequested,
                              [&](int, const QString& text) { toasts.push_back(text); });
    int moved = 0;
    std::vector<qint64> selected;
    QObject::connect(&bloc, &StoreListBloc::currentStoreIdChanged, [&] { ++moved; });
    QObject::connect(&bloc, &StoreListBloc::storeSelected, [&](qint64 id) { selected.push_back(id); });
    finish(bloc.select(100));
    QObject::disconnect(c);
    EXPECT_EQ(stores->store, 100);
    EXPECT_EQ(bloc.currentStoreId(), 100);
    EXPECT_EQ(moved, 1);
    EXPECT_EQ(selected, std::vector<qint64>{100});
    EXPECT_EQ(toasts, std::vector<QString>{"The Store Has been Selected"});
}

TEST_F(StoreListTest, AnUnreadableDatabaseIsAFailureState) {
    OpenDatabase::close();
    StoreListBloc bloc;
    finish(bloc.load());
    EXPECT_TRUE(bloc.state().isFailure());
    EXPECT_EQ(bloc.state().failureText(), "The local database is not open.");
}

}  // namespace
}  // namespace zeltra::testing
