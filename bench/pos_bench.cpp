// Point-of-sale benchmark: the selling screen's cart over a store of 100,000
// products and 5,000 customers served by zeltra-sandbox.
//
//   pos_bench [--products N] [--customers N] [--any-build]
//
// Signs in as the owner on a profile of its own and downloads the store, then
// measures, each as a line "name: value unit":
//   - opening the cart until its lines are in the model (the quantities
//     asked of the server, the products read, the lines built), and the
//     longest the event loop waited meanwhile;
//   - the heap the open cart holds;
//   - search keystrokes over every line (words typed letter by letter, then
//     cleared): the worst and the median;
//   - a +1 on a line: the worst and the median;
//   - a scanned barcode's look-up over every line (known codes spread over
//     the catalogue, in the Arabic-Indic digits too, and unknown ones): the
//     worst and the median.
// Targets: open at most 1000 ms, a keystroke at most 16 ms, a +1 at most
// 2 ms, a barcode look-up at most 1 ms, no wait over 50 ms, the cart at most
// 60 MiB, each a line "target: ...: met" (see BenchSupport.h's verdict: a
// target without samples is NOT MEASURED). Exits 3 when one is missed or not
// measured.

#include "BenchSupport.h"

#include "AppHooks.h"
#include "api/ApiRestClient.h"
#include "CoreServices.h"
#include "db/CartCatalogue.h"
#include "db/OpenDatabase.h"
#include "foundation/Diagnostics.h"
#include "foundation/Engine.h"
#include "i18n/Messages.h"
#include "pos/PointOfSaleProcessBloc.h"
#include "startup/Startup.h"
#include "sync/SyncBloc.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QTimer>

#include <malloc.h>

#include <algorithm>
#include <cstring>
#include <cstdio>
#include <vector>

using namespace zeltra;
using namespace zeltra::bench;

namespace {

double heapMiB() {
    const struct mallinfo2 m = mallinfo2();
    return static_cast<double>(m.uordblks + m.hblkhd) / (1024.0 * 1024.0);
}

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

struct Options {
    int products = 100000, customers = 5000;
    bool anyBuild = false;
};

int run(const Options& o) {
    QTemporaryDir dir;
    SandboxProcess sandbox;
    if (!sandbox.start(QStringLiteral(ZELTRA_SANDBOX_BIN),
                       {"--stores", "1", "--products", QString::number(o.products), "--customers",
                        QString::number(o.customers), "--page-size", "1000"},
                       dir.filePath(QStringLiteral("sandbox.log"))))
        return 1;
    std::printf("data: 1 store, %d products, %d customers\n", o.products, o.customers);

    useProfile(dir.filePath(QStringLiteral("profile")), sandbox.base());
    SecretProtector::instance().loadKey();
    startApplicationCore({.welcomeToast = false, .hub = false});
    app::registerCoreServices();
    app::registerAppDefaults();
    Messages::load(QStringLiteral("en"));
    wait(Engine::get<app::ISessionRestore>()->initialize());
    if (!signInAsOwner()) return 1;
    {
        SyncBloc sync;
        wait(sync.download());
        if (!sync.state().isSuccess()) {
            std::fprintf(stderr, "download failed: %s\n", qPrintable(sync.state().failureText()));
            return 1;
        }
        sync.dispose();
    }
    const auto points = OpenDatabase::get().pointOfSaleDao().findAllPointOfSalesByStoreId(
        Engine::get<IStoreContext>()->storeId());
    if (points.empty()) {
        std::fprintf(stderr, "the store has no point of sale\n");
        return 1;
    }
    // The cart logs every quantity change; the log is not what is measured.
    QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false"));
    malloc_trim(0);

    // The parts of the opening on their own: the lines' keys read, the
    // server's quantities asked and decoded, the lines built (not timed again
    // below; the cart overlaps the first two).
    const std::int64_t store = Engine::get<IStoreContext>()->storeId();
    const std::int64_t warehouse = points.front().WarehouseId;
    {
        QElapsedTimer part;
        part.start();
        auto keys = CartCatalogue::readKeys(OpenDatabase::get(), store);
        line("pos part: line keys read", ms(part), "ms", 1);
        part.restart();
        const auto quantities = wait(Constants::apiClient()->getQuantities(store));
        line("pos part: quantities asked and decoded", ms(part), "ms", 1);
        part.restart();
        auto content = CartContent::build(keys);
        content.available = CartContent::availableOf(keys.lines, quantities, warehouse);
        line("pos part: lines built", ms(part), "ms", 1);
    }
    malloc_trim(0);

    // Opening, twice: the first time nothing is kept (the cards wait for the
    // server's quantities, shown as pending), the second time the quantities
    // kept by the first are shown at once and the server's replace them.
    const double heapBefore = heapMiB();
    std::unique_ptr<PointOfSaleProcessBloc> cart;
    QElapsedTimer clock;
    double openMs = 0, openGap = 0, openCpu = 0, cartMiB = 0;
    for (const char* pass : {"nothing kept", "quantities kept"}) {
        cart = std::make_unique<PointOfSaleProcessBloc>();
        double firstCards = 0, settled = 0, gap = 0, cpu = 0;
        {
            LoopProbe probe;
            QEventLoop loop;
            QObject::connect(cart.get(), &PointOfSaleProcessBloc::stateChanged, &loop, [&] {
                if (cart->state().isSuccess() || cart->state().isFailure()) loop.quit();
            });
            clock.start();
            cart->setGuid(points.front().ObjectGuid);
            loop.exec();
            // The first cards: the rows a view shows first, read.
            const int shown = std::min(24, cart->rows()->rowCount());
            for (int r = 0; r < shown; ++r)
                cart->rows()->data(cart->rows()->index(r, 0), Qt::DisplayRole);
            firstCards = ms(clock);
            // Then the server's quantities on the lines.
            while (cart->state().isSuccess() &&
                   (!cart->lines.quantitiesKnown() || !cart->quantitiesAsOf().isEmpty()))
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
            settled = ms(clock);
            gap = std::max(0.0, probe.close() - 1.0);
            cpu = probe.worstCpu();
        }
        if (!cart->state().isSuccess() || cart->rows()->rowCount() == 0) {
            std::fprintf(stderr, "the cart did not open: %s\n",
                         qPrintable(cart->state().failureText()));
            return 1;
        }
        const QString p = QString::fromLatin1(pass);
        line(qPrintable(QStringLiteral("pos open to first cards, %1").arg(p)), firstCards, "ms", 1);
        line(qPrintable(QStringLiteral("pos open to the server's quantities, %1").arg(p)), settled,
             "ms", 1);
        line(qPrintable(QStringLiteral("pos longest event-loop wait while opening, %1").arg(p)),
             gap, "ms", 1);
        line(qPrintable(QStringLiteral("pos longest window-thread CPU slice while opening, %1").arg(p)),
             cpu, "ms", 1);
        // The heap the open cart holds, once the server's quantities are
        // kept (the database thread takes its jobs in order).
        wait(OpenDatabase::worker().run([](MyAppDatabase&) { return 0; }));
        QCoreApplication::processEvents();
        malloc_trim(0);
        const double mib = heapMiB() - heapBefore;
        line(qPrintable(QStringLiteral("pos cart memory, %1").arg(p)), mib, "MiB", 1);
        openMs = std::max(openMs, firstCards);
        openGap = std::max(openGap, gap);
        openCpu = std::max(openCpu, cpu);
        cartMiB = std::max(cartMiB, mib);
        if (std::strcmp(pass, "nothing kept") == 0) {
            cart->dispose();
            cart.reset();
        }
    }
    line("pos lines", cart->lines.size(), "", 0);

    // Search keystrokes.
    std::vector<double> keys, pages;
    LoopProbe searching;
    for (const char* word : {"Rice", "Zeltra", "Coffee", "Tuna 12", "Honey 1 kg", "Qx7"}) {
        const QString w = QString::fromLatin1(word);
        for (int n = 1; n <= w.size(); ++n) {
            clock.restart();
            cart->searchProduct(w.left(n));
            keys.push_back(ms(clock));
            // The rest of the first page comes in later turns of the loop.
            while (cart->shown.canFetchMore({}) &&
                   cart->shown.rowCount() < CartFilterModel::kPage)
                QCoreApplication::processEvents();
            pages.push_back(ms(clock));
            // A turn of the loop between keystrokes, as a person types.
            QCoreApplication::processEvents();
        }
        clock.restart();
        cart->searchProduct(QString());
        keys.push_back(ms(clock));
    }
    searching.close();
    const double worstKey = *std::max_element(keys.begin(), keys.end());
    line("pos search keystroke worst", worstKey, "ms", 2);
    line("pos longest window-thread CPU slice while searching", searching.worstCpu(), "ms", 2);
    line("pos search keystroke median", median(keys), "ms", 2);
    line("pos search first page (or none) worst", *std::max_element(pages.begin(), pages.end()),
         "ms", 2);
    line("pos search first page (or none) median", median(pages), "ms", 2);

    // +1 on lines of one currency spread over the catalogue (each within
    // what is on hand, so every one is taken).
    std::vector<double> adds;
    const int n = cart->lines.size();
    std::optional<std::int64_t> currency;
    for (int i = 0; i < n && adds.size() < 300; i += std::max(1, n / 300)) {
        if (cart->lines.available(i) < 1) continue;
        if (currency && cart->lines.currencyOf(i) != *currency) continue;
        currency = cart->lines.currencyOf(i);
        const std::int64_t product = cart->lines.item(i).id;
        clock.restart();
        cart->addProduct(product);
        adds.push_back(ms(clock));
    }
    const double worstAdd = adds.empty() ? 0 : *std::max_element(adds.begin(), adds.end());
    line("pos +1 worst", worstAdd, "ms", 3);
    line("pos +1 median", median(adds), "ms", 3);
    line("pos lines in the cart", cart->shownActiveCount(), "", 0);

    // Barcode look-ups: what a scan does before its +1.
    std::vector<QString> codes;
    for (int i = 0; i < n && codes.size() < 300; i += std::max(1, n / 300)) {
        const QString code = cart->lines.barcode(i);
        if (code.isEmpty()) continue;
        if (codes.size() % 3 == 1) {
            QString arabic = code;  // the same code in Arabic-Indic digits
            for (QChar& c : arabic)
                if (c.isDigit()) c = QChar(0x0660 + c.digitValue());
            codes.push_back(arabic);
        } else {
            codes.push_back(code);
        }
        if (codes.size() % 10 == 0) codes.push_back(QStringLiteral("0000000000000"));
    }
    std::vector<double> lookups;
    int found = 0;
    for (const QString& code : codes) {
        clock.restart();
        const int at = cart->lines.lineOfBarcode(code);
        lookups.push_back(ms(clock));
        found += at >= 0 ? 1 : 0;
    }
    const double worstLookup =
        lookups.empty() ? 0 : *std::max_element(lookups.begin(), lookups.end());
    line("pos barcode lookups (found)", found, "", 0);
    line("pos barcode lookup worst", worstLookup, "ms", 4);
    line("pos barcode lookup median", median(lookups), "ms", 4);
    cart->dispose();
    cart.reset();
    sandbox.stop();

    // A target without samples (no line to add to, no barcode to look up)
    // was not measured, whatever its figure of 0 reads.
    const bool opened = n > 0;
    int code = 0;
    code = std::max(code, reportTarget("pos open to first cards at most 500 ms", opened, openMs <= 500));
    code = std::max(code, reportTarget("pos longest event-loop wait while opening at most 16 ms",
                                       opened, openGap <= 16));
    code = std::max(code,
                    reportTarget("pos longest window-thread CPU slice while opening at most 16 ms",
                                 opened, openCpu <= 16));
    code = std::max(code, reportTarget("pos cart memory at most 40 MiB", opened, cartMiB <= 40));
    code = std::max(
        code, reportTarget("pos search keystroke at most 16 ms", !keys.empty(), worstKey <= 16));
    code = std::max(code, reportTarget(
                              "pos longest window-thread CPU slice while searching at most 16 ms",
                              !keys.empty(), searching.worstCpu() <= 16));
    code = std::max(code, reportTarget("pos +1 at most 2 ms", !adds.empty(), worstAdd <= 2));
    code = std::max(
        code, reportTarget("pos barcode lookup at most 1 ms", !lookups.empty(), worstLookup <= 1));
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    args.takeFirst();
    Options o;
    for (int i = 0; i < args.size(); ++i) {
        const bool hasValue = i + 1 < args.size();
        if (args[i] == QLatin1String("--any-build"))
            o.anyBuild = true;
        else if (args[i] == QLatin1String("--products") && hasValue)
            o.products = std::max(1, args[++i].toInt());
        else if (args[i] == QLatin1String("--customers") && hasValue)
            o.customers = std::max(1, args[++i].toInt());
        else {
            std::fprintf(stderr, "usage: pos_bench [--products N] [--customers N] [--any-build]\n");
            return 2;
        }
    }
    if (!checkBuild("pos_bench", ZELTRA_BENCH_BUILD_TYPE, o.anyBuild, {ZELTRA_SANDBOX_BIN}))
        return 2;
    setDiagnostics(false);
    int code = 0;
    QTimer::singleShot(0, &app, [&] {
        code = run(o);
        QCoreApplication::exit(code);
    });
    app.exec();
    return code;
}
