// JSON benchmark: the answers the client reads whole, built in memory as the
// server writes them, parsed and decoded as the client does.
//
//   json_bench [--records N] [--any-build]
//
// Prints as lines "name: value unit", for a quantities answer of N records
// (150,000 by default, what a store of 100,000 products answers): its size,
// the time to parse it into a whole document and to release that, and the
// time to read its records one by one as the client does.

#include "BenchSupport.h"

#include "api/ErpDtos.h"
#include "foundation/Json.h"

#include <QCoreApplication>

#include <cstdio>

using namespace zeltra;
using namespace zeltra::bench;

namespace {

QByteArray quantitiesAnswer(int records) {
    QByteArray out;
    out.reserve(qsizetype(records) * 180);
    out.append('[');
    for (int i = 0; i < records; ++i) {
        if (i) out.append(',');
        const int product = i / 3 * 2 + i % 3;
        out.append("{\"Id\":").append(QByteArray::number(i + 1));
        out.append(",\"ProductId\":").append(QByteArray::number(product + 1));
        out.append(",\"WarehouseId\":").append(QByteArray::number(1000 + i % 2));
        out.append(",\"StoreId\":1,\"Quantity\":").append(QByteArray::number(i % 60 + 1)).append(".0");
        out.append(",\"ReservedQuantity\":0.0,\"CostPrice\":")
            .append(QByteArray::number((i % 9000) / 100.0 + 0.25, 'f', 2));
        if (i % 4 == 0)
            out.append(",\"ExpiryDateUtc\":\"2026-12-31T00:00:00\",\"ProductionDateUtc\":\"2025-"
                       "01-15T00:00:00\"}");
        else
            out.append(",\"ExpiryDateUtc\":null,\"ProductionDateUtc\":null}");
    }
    out.append(']');
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    int records = 150000;
    bool anyBuild = false;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--records") && i + 1 < args.size())
            records = std::max(1, args[++i].toInt());
        else if (args[i] == QLatin1String("--any-build"))
            anyBuild = true;
        else {
            std::fprintf(stderr, "usage: json_bench [--records N] [--any-build]\n");
            return 2;
        }
    }
    if (!checkBuild("json_bench", ZELTRA_BENCH_BUILD_TYPE, anyBuild, {})) return 2;
    const QByteArray body = quantitiesAnswer(records);
    line("json quantities records", records, "", 0);
    line("json quantities size", double(body.size()) / (1024.0 * 1024.0), "MiB", 1);
    QElapsedTimer t;
    t.start();
    auto doc = JsonValue::parse(body);
    line("json quantities parsed whole", ms(t), "ms", 1);
    if (!doc) return 1;
    t.restart();
    doc.reset();
    line("json quantities document released", ms(t), "ms", 1);
    t.restart();
    QString error;
    const auto list = quantitiesFromText(body, &error);
    line("json quantities read record by record", ms(t), "ms", 1);
    if (!list) return 1;
    return list->size() == std::size_t(records) ? 0 : 1;
}
