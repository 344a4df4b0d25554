// The walk a person takes through the program against zeltra-sandbox: sign in
// as the owner, watch the download, choose a store, open the drawer, switch
// store, switch to Arabic and dark, sign out; then the cashier, who sees
// only the areas its permissions open.

#include "Sandbox.h"
#include "Walkthrough.h"

using namespace zeltra;
using namespace zeltra::uitest;

namespace {

const std::set<QString> kEveryEntry{"storeList",     "productList",  "pointofSalseList",
                                    "customersList", "employeeList", "vendorList",
                                    "warehouseList", "syncPage",     "usersetting"};
const std::set<QString> kCashierEntries{"storeList", "productList", "pointofSalseList",
                                        "syncPage", "usersetting"};

TEST(Walkthrough, OwnerThenCashier) {
    test::Sandbox sandbox;
    ASSERT_TRUE(sandbox.start()) << "zeltra-sandbox did not start";
    RealCore core(sandbox.base());
    Window w(QStringLiteral("ar"));
    ASSERT_TRUE(w.started());
    Walk walk(w);

    // Every start ends in English: the stored user's language is always 1.
    EXPECT_FALSE(w.app()->rightToLeft());
    ASSERT_TRUE(walk.signIn(QStringLiteral("owner@zeltra.test"), QStringLiteral("owner123")))
        << walk.failure.toStdString();
    ASSERT_TRUE(walk.syncToStoreList()) << walk.failure.toStdString();
    EXPECT_EQ(walk.storeRows(), 3);
    // The sign-in made the user's store the current one: its row has the check.
    EXPECT_EQ(walk.checkedStoreRows(), std::vector<int>{0});
    ASSERT_TRUE(walk.selectStore(0)) << walk.failure.toStdString();
    EXPECT_EQ(w.app()->storeId(), 100);

    EXPECT_EQ(walk.openDrawer(), kEveryEntry);
    ASSERT_TRUE(walk.switchStore(1, 101)) << walk.failure.toStdString();
    ASSERT_TRUE(walk.openEntry("usersetting", "UserSettingsPage")) << walk.failure.toStdString();
    EXPECT_EQ(w.find(QStringLiteral("pageTitle"))->property("text").toString(), "Settings");
    // Arabic and dark: the whole window at once, right to left.
    ASSERT_TRUE(walk.setLanguageAndTheme(QStringLiteral("ar"), true))
        << walk.failure.toStdString();
    EXPECT_TRUE(w.app()->rightToLeft());
    EXPECT_EQ(w.find(QStringLiteral("pageTitle"))->property("text").toString(),
              QString::fromUtf8("الإعدادات"));
    ASSERT_TRUE(walk.signOut()) << walk.failure.toStdString();
    EXPECT_EQ(Engine::get<IUserContext>()->userId(), 0);

    // The cashier: points of sale and products, nothing else gated.
    ASSERT_TRUE(walk.signIn(QStringLiteral("cashier@zeltra.test"), QStringLiteral("cashier123")))
        << walk.failure.toStdString();
    ASSERT_TRUE(walk.syncToStoreList()) << walk.failure.toStdString();
    ASSERT_TRUE(walk.selectStore(0)) << walk.failure.toStdString();
    EXPECT_EQ(walk.openDrawer(), kCashierEntries);
    // A gated page opened anyway (an old link) is refused: the page stays.
    EXPECT_FALSE(w.push(QStringLiteral("customersList")));
    EXPECT_EQ(w.currentPageType(), "StoreHomePage");
}

}  // namespace
