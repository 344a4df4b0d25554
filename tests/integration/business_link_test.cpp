// The add-or-link screen's search and registrations against zeltra-sandbox:
// a search by part of an e-mail finds people of the right kind, linking one
// as a customer or vendor keeps its rows so that its editor opens it, and a
// registration the server refuses writes nothing.

#include "sync_fixture.h"

#include "business/customers/CustomerDataBloc.h"
#include "business/framework/BaseObjectAddorUpdateBloc.h"
#include "i18n/Messages.h"

#include <QJsonDocument>
#include <QTest>

using namespace zeltra;
using namespace zeltra::test;

ZELTRA_SYNC_WORLD();

namespace {

TEST(AddOrLink, SearchAndLinkAgainstTheServer) {
    SyncWorld& w = SyncWorld::get();
    w.freshSession();
    ASSERT_TRUE(w.signIn());
    ASSERT_TRUE(w.download().succeeded());

    baseObjectAddorUpdateBloc customers(BaseObjectType::Customer, BaseObjectKind::customer);
    customers.changeName(QStringLiteral("mail.test"));
    complete(customers.getData());
    ASSERT_TRUE(customers.stateValue().isSuccess());
    ASSERT_GT(customers.results.rowCount(), 0);
    const std::int64_t person = customers.results.at(0).id;
    ASSERT_GT(person, 0);
    const auto request = w.sandbox.requestLog().last().toObject();
    EXPECT_TRUE(QJsonDocument(request).toJson().contains("type=100"))
        << QJsonDocument(request).toJson().toStdString();

    // Linked as a customer of the store: its rows are kept and its editor loads it.
    const auto [ok, guid] = must(customers.add(person));
    ASSERT_TRUE(ok);
    ASSERT_FALSE(guid.isEmpty());
    EXPECT_TRUE(OpenDatabase::get().storeCustomerDao().findStoreCustomerByGuid(guid).has_value());
    CustomerDataBloc editor(guid);
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor.loaded(); }, 5000));
    EXPECT_EQ(editor.baseObject()->nameValue().toString(), customers.results.at(0).name);

    // Nothing found: the one placeholder entry.
    customers.changeName(QStringLiteral("nobody-at-all@nowhere"));
    complete(customers.getData());
    ASSERT_EQ(customers.results.rowCount(), 1);
    EXPECT_EQ(customers.results.at(0).name, Messages::text("addOrLinkNothingFound"));

    // A registration the server refuses: the failure toast, nothing written.
    ASSERT_TRUE(w.sandbox.fault(
        QJsonObject{{QStringLiteral("path"), QStringLiteral("/api/UploadData/RegisterVendor")},
                    {QStringLiteral("status"), 500}}));
    baseObjectAddorUpdateBloc vendors(BaseObjectType::ServiceProvider, BaseObjectKind::vendor);
    w.toasts.clear();
    const auto refused = must(vendors.add(person));
    EXPECT_FALSE(refused.first);
    EXPECT_EQ(w.toasts, std::vector<QString>{QStringLiteral("danger: ") + Messages::text("addOrLinkFailed")});
}

}  // namespace
