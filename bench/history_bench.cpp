// Sales history benchmark: a till with many sales.
//
//   history_bench [sales]      (default 100000)
//
// Writes the sales (two days of them, each with its shift facts) into a
// database of its own, then prints one line per measurement:
//   - history_first_rows: from the read of the newest page of today's and
//     yesterday's sales to its rows in the list model, as the history list
//     opens (target 300 ms);
//   - history_all_rows: the read of the rest and the list holding every row
//     (on the database thread in the program; no target);
//   - history_keystroke_worst / _median: the search over every row, typing a
//     customer's name, a product's name, a barcode and an invoice number
//     letter by letter and clearing it (target 16 ms).
// Exits 3 when a target is missed.

#include "BenchSupport.h"

#include "db/SaleJournal.h"
#include "i18n/Messages.h"
#include "pos/SalesHistory.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

using namespace zeltra;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int n = argc > 1 ? std::max(1, atoi(argv[1])) : 100000;
#ifndef NDEBUG
    std::fprintf(stderr, "history_bench: a debug build; figures are for Release builds\n");
#endif
    Messages::load(QStringLiteral("en"));
    QTemporaryDir dir;
    std::shared_ptr<MyAppDatabase> db = bench::openBenchDatabase(dir);
    const char* names[] = {"Amal", "Hadi", "Rana", "Omar", "Salma", "Yousef", "Noor"};
    const char* products[] = {"Green tea", "Sugar 1 kg", "Rice 5 kg", "Tuna can", "Milk powder"};
    {
        Transaction tx(db->connection());
        SaleJournal journal(*db);
        const QDateTime start = QDateTime(QDate::currentDate().addDays(-1), QTime(0, 0)).toUTC();
        for (int i = 0; i < n; ++i) {
            PointOfSaleInvoice invoice;
            invoice.ClientSideGuid = QStringLiteral("sale-%1").arg(i);
            invoice.PointOfSaleId = 40;
            invoice.CurrencyId = 1 + i % 3;
            ShiftSaleEntry facts;
            facts.currencyId = invoice.CurrencyId;
            facts.totalMinor = facts.cashInMinor = 100 + i % 9000;
            facts.customerName = QStringLiteral("%1 %2").arg(QLatin1String(names[i % 7])).arg(i % 500);
            facts.lineCount = 1 + i % 6;
            facts.searchText = facts.customerName + QLatin1Char('\n') +
                               QLatin1String(products[i % 5]) + QLatin1Char('\n') +
                               QStringLiteral("62810%1").arg(i % 20000, 5, 10, QLatin1Char('0'));
            // Spread over the two days, under a minute apart.
            const QString at = start.addSecs(qint64(i) * 172000 / n).toString(Qt::ISODate);
            journal.record(invoice, {}, at, {}, facts);
            if (i % 10 != 0) journal.accept(invoice.ClientSideGuid, 100000 + i);
        }
        tx.commit();
    }

    SalesHistoryBloc bloc;
    const QDate from = QDate::currentDate().addDays(-1), to = QDate::currentDate();
    QElapsedTimer t;
    t.start();
    // As the list opens: the newest page, then the rest read on the database
    // thread and put in the list in one step.
    auto page = SalesHistoryBloc::readPage(*db, 40, from, to, SalesHistoryBloc::kFirstPage);
    auto firstRows = makeSnapshot(std::move(page.rows));
    bloc.model.setRows(firstRows);
    bloc.changeSearch(QString());
    const double first = bench::ms(t);
    bench::line("history_first_rows", first, "ms", 1);
    t.restart();
    if (page.next) {
        auto rest = SalesHistoryBloc::readPage(*db, 40, from, to, -1, page.next).rows;
        std::vector<SaleHistoryRow> all(firstRows->begin(), firstRows->end());
        std::move(rest.begin(), rest.end(), std::back_inserter(all));
        bloc.model.setRows(makeSnapshot(std::move(all)));
    }
    bench::line("history_all_rows", bench::ms(t), "ms", 1);
    bench::line("history_rows", bloc.shown.rowCount(), "rows", 0);

    std::vector<double> keys;
    for (const QString& word : {QStringLiteral("salma 42"), QStringLiteral("rice 5"),
                               QStringLiteral("6281001234"), QStringLiteral("154321")}) {
        for (int k = 1; k <= word.size(); ++k) {
            t.restart();
            bloc.changeSearch(word.left(k));
            keys.push_back(bench::ms(t));
        }
        for (int k = word.size() - 1; k >= 0; --k) {
            t.restart();
            bloc.changeSearch(word.left(k));
            keys.push_back(bench::ms(t));
        }
    }
    std::sort(keys.begin(), keys.end());
    bench::line("history_keystroke_worst", keys.back(), "ms");
    bench::line("history_keystroke_median", keys[keys.size() / 2], "ms");
    OpenDatabase::close();
    return first <= 300.0 && keys.back() <= 16.0 ? 0 : 3;
}
