// Products benchmark: a store that sells a whole catalogue.
//
//   products_bench [products]      (default 100000)
//
// Prints one line per measurement: the product list from getList() to its
// first rows in the model (the database read included), the longest the
// event loop waited meanwhile, the worst filter keystroke (typing a word
// letter by letter, then clearing it), and the product editor from opening
// to its base-product popup model holding every option, and one search of
// that popup. Works in a temporary folder.

#include "BenchSupport.h"

#include "business/framework/OptionListModel.h"
#include "business/products/ProductBlocs.h"
#include "db/OpenDatabase.h"
#include "foundation/Contexts.h"
#include "foundation/Engine.h"
#include "foundation/SecretProtector.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <QCoro/QCoroTask>

#include <algorithm>
#include <cstdio>

using namespace zeltra;

namespace {

using bench::BenchStoreContext;
using bench::LoopProbe;
using bench::ms;

const char* const kWords[] = {"Dates", "Rice", "Labneh", "Khubz", "Tea", "Coffee", "Sugar", "Oil"};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int n = argc > 1 ? std::max(1, atoi(argv[1])) : 100000;
#ifndef NDEBUG
    std::fprintf(stderr, "products_bench: a debug build; figures are for Release builds\n");
#endif
    QTemporaryDir dir;
    std::shared_ptr<MyAppDatabase> db = bench::openBenchDatabase(dir);

    std::vector<Product> products;
    std::vector<StoreProductMapping> mappings;
    products.reserve(static_cast<std::size_t>(n));
    mappings.reserve(static_cast<std::size_t>(n));
    for (int i = 1; i <= n; ++i) {
        Product p = Product::createEmpty();
        p.Id = 10000 + i;
        p.Name = QStringLiteral("%1 %2 g").arg(QString::fromLatin1(kWords[i % 8])).arg(i);
        p.ShortDescription = QStringLiteral("Pack of %1, %2")
                                 .arg(i % 12 + 1)
                                 .arg(QString::fromLatin1(kWords[i % 5]));
        p.TransferStatusId = kTransferDone;
        StoreProductMapping m = StoreProductMapping::createEmpty();
        m.ObjectGuid = p.ObjectGuid;
        m.ProductId = p.Id;
        m.StoreId = 1;
        m.Price = i % 100;
        products.push_back(std::move(p));
        mappings.push_back(std::move(m));
    }
    db->productDao().saveAll(products);
    db->storeProductMappingDao().saveAll(mappings);

    {
        ProductListBloc list;
        LoopProbe probe;
        QElapsedTimer t;
        t.start();
        QCoro::waitFor(list.load());
        std::printf("product_list_first_rows_%d: %.1f ms (%d rows)\n", n, ms(t),
                    list.shown.count());
        std::printf("product_list_load_loop_worst_gap_%d: %.1f ms\n", n, probe.worst());

        double worst = 0;
        const QString word = QStringLiteral("Labneh 77");
        for (int k = 1; k <= word.size(); ++k) {
            t.restart();
            list.changeName(word.left(k));
            worst = std::max(worst, ms(t));
        }
        for (int k = word.size() - 1; k >= 0; --k) {
            t.restart();
            list.changeName(word.left(k));
            worst = std::max(worst, ms(t));
        }
        std::printf("product_filter_keystroke_worst_%d: %.2f ms\n", n, worst);
    }

    {
        QElapsedTimer t;
        t.start();
        ProductDataBloc editor(products[static_cast<std::size_t>(n / 2)].ObjectGuid);
        while (!editor.loaded()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        OptionListModel popup;
        popup.setOptional(true);
        popup.setSource(editor.baseProductsListValue());
        std::printf("product_base_popup_ready_%d: %.1f ms (%d options)\n", n, ms(t), popup.count());
        t.restart();
        const auto found = popup.search(QStringLiteral("rice 4"), 200);
        std::printf("product_base_popup_search_%d: %.2f ms (%lld found)\n", n, ms(t),
                    static_cast<long long>(found.size()));
        editor.dispose();
    }
    OpenDatabase::close();
    return 0;
}
