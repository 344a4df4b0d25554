// Business lists benchmark: a store with many customers.
//
//   lists_bench [customers]      (default 5000)
//
// Prints one line per measurement: the customer list from getList() to its
// rows in the model, the worst filter keystroke (typing a name letter by
// letter, then the active switch), and the customer drop-down's options
// handed to its model and searched. Works in a temporary folder.

#include "BenchSupport.h"

#include "business/customers/CustomerListBloc.h"
#include "business/framework/OptionListModel.h"
#include "db/AppRepository.h"
#include "db/OpenDatabase.h"
#include "foundation/Contexts.h"
#include "foundation/Engine.h"
#include "foundation/SecretProtector.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <QCoro/QCoroTask>

#include <algorithm>
#include <cstdio>

using namespace zeltra;

namespace {

using bench::BenchStoreContext;

double ms(const QElapsedTimer& t) {
    return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int n = argc > 1 ? std::max(1, atoi(argv[1])) : 5000;
#ifndef NDEBUG
    std::fprintf(stderr, "lists_bench: a debug build; figures are for Release builds\n");
#endif
    QTemporaryDir dir;
    std::shared_ptr<MyAppDatabase> db = bench::openBenchDatabase(dir);

    std::vector<BaseObject> bases;
    std::vector<StoreCustomer> customers;
    for (int i = 1; i <= n; ++i) {
        BaseObject b = BaseObject::createEmpty(kCustomerOrEmployeeKind);
        b.Id = 1000 + i;
        b.Name = QStringLiteral("Customer %1 %2")
                     .arg(QString::fromLatin1(i % 2 ? "Hadi" : "Rana"))
                     .arg(i);
        b.Active = i % 10 != 0;
        StoreCustomer c = StoreCustomer::createEmpty();
        c.ObjectGuid = b.ObjectGuid;
        c.StoreId = 1;
        c.CustomerId = b.Id;
        bases.push_back(b);
        customers.push_back(c);
    }
    db->baseObjectDao().saveAll(bases);
    db->storeCustomerDao().saveAll(customers);

    CustomerListBloc list;
    QElapsedTimer t;
    t.start();
    QCoro::waitFor(list.load());
    std::printf("customer_list_load_%d: %.1f ms\n", n, ms(t));

    double worst = 0;
    const QString name = QStringLiteral("Hadi 123");
    for (int k = 1; k <= name.size(); ++k) {
        t.restart();
        list.changeName(name.left(k));
        worst = std::max(worst, ms(t));
    }
    t.restart();
    list.changeActive(false);
    worst = std::max(worst, ms(t));
    std::printf("customer_filter_keystroke_worst_%d: %.2f ms\n", n, worst);

    t.restart();
    const OptionList options(AppRepository(*db).getCustomersList());
    std::printf("customer_options_read_%d: %.1f ms\n", n, ms(t));
    OptionListModel model;
    t.restart();
    model.setSource(QVariant::fromValue(options));
    std::printf("customer_dropdown_model_%d: %.2f ms\n", n, ms(t));
    t.restart();
    const auto found = model.search(QStringLiteral("rana 4"), 200);
    std::printf("customer_dropdown_search_%d: %.2f ms (%lld found)\n", n, ms(t),
                static_cast<long long>(found.size()));
    OpenDatabase::close();
    return 0;
}
