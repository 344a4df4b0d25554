// Local database benchmark: batch saving of a large catalogue and the point of
// sale's product list.
//
//   db_bench [products] [--any-build]      (default 100000)
//
// Works in a temporary folder; prints one line per measurement. The product
// list is measured in child processes (db_bench --list FILE LANG N), each a
// fresh start of a program.

#include "BenchSupport.h"

#include "db/AppRepository.h"
#include "db/CurrentSession.h"
#include "db/MyAppDatabase.h"
#include "foundation/Contexts.h"
#include "foundation/Engine.h"
#include "foundation/LargePages.h"
#include "foundation/SecretProtector.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <span>

using namespace zeltra;

namespace {

using bench::BenchStoreContext;

struct Catalogue {
    std::vector<Product> products;
    std::vector<StoreProductMapping> mappings;
    std::vector<ProductCategory> links;
    std::vector<LocalizedProperty> names;
};

Catalogue makeCatalogue(int n) {
    Catalogue c;
    c.products.reserve(n);
    c.mappings.reserve(n);
    for (int i = 1; i <= n; ++i) {
        Product p = Product::createEmpty();
        p.Id = i;
        p.Name = QStringLiteral("Product number %1").arg(i);
        p.ShortDescription = QStringLiteral("A product of the benchmark catalogue");
        p.Barcode = QString::number(6'000'000'000'000LL + i);
        p.TransferStatusId = 2;
        p.Weight = 0.25 * (i % 7);
        StoreProductMapping m = StoreProductMapping::createEmpty();
        m.ObjectGuid = p.ObjectGuid;
        m.ProductId = i;
        m.StoreId = 1;
        m.Price = 1.5 + i % 100;
        m.CurrencyId = 1;
        c.products.push_back(std::move(p));
        c.mappings.push_back(std::move(m));
        c.links.push_back(ProductCategory{i, 1 + i % 20});
        c.names.push_back(
            LocalizedProperty{i, i, 2, "Product", "Name", QStringLiteral("منتج %1").arg(i)});
    }
    return c;
}

double seconds(const QElapsedTimer& t) {
    return static_cast<double>(t.nsecsElapsed()) / 1e9;
}

// CPU time of the process: the machine is shared, so wall time alone
// overstates what the code costs.
double cpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

// Wall and CPU time of one step.
struct Clock {
    QElapsedTimer wall;
    double cpu0 = 0;
    void restart() {
        wall.restart();
        cpu0 = cpuSeconds();
    }
    double wallSeconds() const { return seconds(wall); }
    double cpuSecondsSince() const { return cpuSeconds() - cpu0; }
};

void report(const char* what, std::size_t rows, const Clock& c) {
    const double wall = c.wallSeconds(), cpu = c.cpuSecondsSince();
    std::printf("%-48s %7zu rows  wall %6.3f s %8.0f rows/s  cpu %6.3f s %8.0f rows/s\n", what,
                rows, wall, rows / wall, cpu, rows / cpu);
}

std::unique_ptr<MyAppDatabase> freshDb(const QTemporaryDir& dir, const char* name) {
    return MyAppDatabase::openFile(dir.filePath(QLatin1String(name)));
}

void check(const BatchResult& r, std::size_t expected) {
    if (r.saved() != expected || !r.errors.empty()) {
        std::fprintf(stderr, "batch saved %zu of %zu\n", r.saved(), expected);
        std::exit(1);
    }
}

}  // namespace

// Child mode: getProductsList four times on an existing file.
int listProducts(const QString& path, std::int64_t lang, int n) {
    auto db = MyAppDatabase::openFile(path);
    AppRepository repo(*db);
    currentUser().LangId = lang;
    Clock t;
    double best = 1e9, bestCpu = 1e9, first = 0, firstCpu = 0;
    std::size_t found = 0;
    for (int run = 0; run < 4; ++run) {
        t.restart();
        const ProductsViewModel vm = repo.getProductsList();
        if (run == 0) {
            first = t.wallSeconds();
            firstCpu = t.cpuSecondsSince();
        } else {
            best = std::min(best, t.wallSeconds());
            bestCpu = std::min(bestCpu, t.cpuSecondsSince());
        }
        found = vm.products.size() + vm.mappings.size() + vm.productCategories.size();
        if (vm.products.size() != static_cast<std::size_t>(n)) {
            std::fprintf(stderr, "product list has %zu products\n", vm.products.size());
            return 1;
        }
    }
    const bool large = std::getenv("GLIBC_TUNABLES") &&
                       std::strstr(std::getenv("GLIBC_TUNABLES"), "hugetlb=1");
    std::printf("getProductsList, language %lld%s, %s pages %7zu rows  first call wall %6.3f s "
                "cpu %6.3f s; later calls best wall %6.3f s cpu %6.3f s\n",
                static_cast<long long>(lang), lang == 1 ? "" : " (localized)",
                large ? "large" : "4 KiB", found, first, firstCpu, best, bestCpu);
    return 0;
}

int main(int argc, char** argv) {
    // As the programs do: the allocator's heap on large pages.
    restartWithLargePages(argv);
    QCoreApplication app(argc, argv);
    SecretProtector::instance().setKey(QByteArray(32, 'b'));
    Engine::registry().registerSingleton<IStoreContext>(std::make_shared<BenchStoreContext>());
    if (argc == 5 && std::strcmp(argv[1], "--list") == 0)
        return listProducts(QString::fromLocal8Bit(argv[2]), std::atoll(argv[3]),
                            std::atoi(argv[4]));
    QStringList args = app.arguments();
    const bool anyBuild = args.removeAll(QStringLiteral("--any-build")) > 0;
    if (!bench::checkBuild("db_bench", ZELTRA_BENCH_BUILD_TYPE, anyBuild, {})) return 2;
    const int n = args.size() > 1 ? args[1].toInt() : 100'000;
    QTemporaryDir dir;

    Clock t;
    t.restart();
    const Catalogue c = makeCatalogue(n);
    std::printf("catalogue of %d products and %d mappings made in %.3f s (not counted)\n", n, n,
                t.wallSeconds());
    const std::size_t rows = c.products.size() + c.mappings.size();

    {
        // One batch per table.
        auto db = freshDb(dir, "one-batch.db");
        t.restart();
        check(db->productDao().saveAll(c.products), c.products.size());
        check(db->storeProductMappingDao().saveAll(c.mappings), c.mappings.size());
        report("save products + mappings, one batch each", rows, t);

        // The same rows again: every insert meets its key and becomes an update.
        t.restart();
        check(db->productDao().saveAll(c.products), c.products.size());
        check(db->storeProductMappingDao().saveAll(c.mappings), c.mappings.size());
        report("save again (insert fails, update)", rows, t);
    }
    {
        // As the download writes them: pages of 20 products and their 20
        // mappings, one transaction per page.
        auto db = freshDb(dir, "paged.db");
        const std::span<const Product> products(c.products);
        const std::span<const StoreProductMapping> mappings(c.mappings);
        t.restart();
        for (std::size_t first = 0; first < products.size(); first += 20) {
            const std::size_t count = std::min<std::size_t>(20, products.size() - first);
            Transaction tx(db->connection());
            check(db->productDao().saveAll(products.subspan(first, count)), count);
            check(db->storeProductMappingDao().saveAll(mappings.subspan(first, count)), count);
            tx.commit();
        }
        report("save in pages of 20 + 20, a transaction each", rows, t);

        check(db->productCategoryDao().saveAll(c.links), c.links.size());
        db->categoryDao().saveAll(std::vector<Category>{{1, "Category"}});
        check(db->localizedPropertyDao().saveAll(c.names), c.names.size());

        // The listing as at the start of the program: a new process, a newly
        // opened file (closed cleanly, as the program leaves it), nothing
        // cached by SQLite or the allocator. Once with the allocator's large
        // pages (as the programs run) and once without.
        const QString path = db->path();
        db.reset();
        for (const char* largePages : {"1", "0"}) {
            for (const char* lang : {"1", "2"}) {
                std::fflush(stdout);
                QProcess child;
                auto env = QProcessEnvironment::systemEnvironment();
                env.insert(QStringLiteral("ZELTRA_LARGE_PAGES"), QLatin1String(largePages));
                if (*largePages == '0') env.remove(QStringLiteral("GLIBC_TUNABLES"));
                child.setProcessEnvironment(env);
                child.setProcessChannelMode(QProcess::ForwardedChannels);
                child.start(QCoreApplication::applicationFilePath(),
                            {QStringLiteral("--list"), path, QLatin1String(lang),
                             QString::number(n)});
                if (!child.waitForFinished(-1) || child.exitCode() != 0) return 1;
            }
        }
    }
    return 0;
}
