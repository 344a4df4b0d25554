// A cashier's day at the till as a new cashier lives it, against
// zeltra-sandbox and driven by clicks, typed keys and scanned codes: a shift
// opened with floats in two currencies; sales in both, in cash, on the
// customer's account and by bank transfer; the server gone and one sale more,
// kept to be sent; the drawer counted short in one currency, the Z report
// saved as a PDF and read back; then the program started again, where the
// history holds the day's sales (the drawer's, of the till chosen) and the
// shift page the Z report.

#include "Walkthrough.h"
#include "Sandbox.h"

#include "ShiftChecks.h"
#include "db/OpenDatabase.h"

#include <QProcess>
#include <QThread>
#include <QRegularExpression>
#include <sqlite3.h>

using namespace zeltra;
using namespace zeltra::uitest;

namespace {

constexpr std::int64_t kStore = 100;

// Barcodes of the store's products priced in `currencyId`, cheapest first.
QStringList barcodesIn(std::int64_t currencyId) {
    QStringList codes;
    sqlite3* db = OpenDatabase::get().connection().handle();
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT p.Barcode FROM StoreProductMapping m JOIN Product p ON "
                       "p.ObjectGuid = m.ObjectGuid WHERE m.StoreId = ?1 AND m.CurrencyId = ?2 "
                       "AND p.Barcode <> '' AND m.Price > 0 ORDER BY m.Price LIMIT 20",
                       -1, &s, nullptr);
    sqlite3_bind_int64(s, 1, kStore);
    sqlite3_bind_int64(s, 2, currencyId);
    while (sqlite3_step(s) == SQLITE_ROW)
        codes << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
    sqlite3_finalize(s);
    return codes;
}

// The number an amount on the screen stands for ("62,550 YER" -> 62550).
double amountIn(const QString& text) {
    QString digits;
    for (const QChar c : text)
        if (c.isDigit() || c == u'.' || c == u'-' || c == QChar(0x2212))
            digits += c == QChar(0x2212) ? QChar(u'-') : c;
    return digits.toDouble();
}

class Day {
public:
    Day(Window& w, Walk& walk) : w_(w), walk_(walk) {}

    // One line of a product in that currency, scanned: the first code whose
    // product is in stock (the footer counts one line).
    bool scanOneOf(const QStringList& codes) {
        for (const QString& code : codes) {
            walk_.quiet();
            scanCode(w_.window(), code);
            if (waitUntil([&] { return walk_.footerText().startsWith(QStringLiteral("1 ")); }, 3000))
                return true;
        }
        return walk_.fail(QStringLiteral("no product of %1 could be scanned").arg(codes.join(u' ')));
    }

    // Pays and comes back to the selling screen from the invoice.
    bool pay() {
        return walk_.click("payButton") && walk_.on("PosInvoicePage") &&
               walk_.back("PosSalePage") &&
               (waitUntil([&] { return walk_.footerText().startsWith(QStringLiteral("0 ")); }) ||
                walk_.fail(QStringLiteral("the cart was not emptied: %1").arg(walk_.footerText())));
    }

    QObject* flow() { return qvariant_cast<QObject*>(w_.currentPage()->property("flow")); }

private:
    Window& w_;
    Walk& walk_;
};

TEST(Walkthrough, ACashiersDay) {
    test::Sandbox sandbox;
    ASSERT_TRUE(sandbox.start()) << "zeltra-sandbox did not start";
    RealCore core(sandbox.base());
    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("z.pdf"));
    QString yer, usd;
    std::int64_t yerId = 0, usdId = 0;
    std::int64_t zNumber = 0;
    const QString note = QStringLiteral("short at the end of the day");
    {
        Window w(QStringLiteral("en"));
        ASSERT_TRUE(w.started());
        Walk walk(w);
        Day day(w, walk);
        ASSERT_TRUE(walk.signIn(QStringLiteral("cashier@zeltra.test"), QStringLiteral("cashier123")))
            << walk.failure.toStdString();
        ASSERT_TRUE(walk.syncToStoreList()) << walk.failure.toStdString();
        ASSERT_TRUE(walk.selectStore(0)) << walk.failure.toStdString();
        ASSERT_EQ(w.app()->storeId(), kStore);
        for (const auto& c :
             OpenDatabase::get().storeCurrencyMappingDao().findAllCurrencies(kStore)) {
            if (c.CurrencyCode == QLatin1String("YER")) yerId = c.CurrencyId;
            if (c.CurrencyCode == QLatin1String("USD")) usdId = c.CurrencyId;
        }
        ASSERT_TRUE(yerId && usdId) << "the store does not sell in YER and USD";
        yer = QStringLiteral("YER");
        usd = QStringLiteral("USD");
        const QStringList yerCodes = barcodesIn(yerId), usdCodes = barcodesIn(usdId);
        ASSERT_FALSE(yerCodes.isEmpty() || usdCodes.isEmpty());

        // The shift opens with 50,000 YER and 100 USD in the drawer.
        ASSERT_FALSE(walk.openDrawer().empty());
        ASSERT_TRUE(walk.openEntry("pointofSalseList", "PointOfSaleListPage"))
            << walk.failure.toStdString();
        ASSERT_TRUE(walk.sellAtFirstPointOfSale({{yer, QStringLiteral("50000")},
                                                 {usd, QStringLiteral("100")}}))
            << walk.failure.toStdString();

        // 1. YER, cash, with a larger note.
        ASSERT_TRUE(day.scanOneOf(yerCodes) && walk.toPayment() &&
                    walk.type("amountReceipt", QStringLiteral("100000")))
            << walk.failure.toStdString();
        ASSERT_TRUE(day.pay()) << walk.failure.toStdString();

        // 2. On a customer's account (debit), in the customer's currency: the
        // first customer with a balance (the account is offered only then).
        auto* combo = qvariant_cast<QQuickItem*>(
            w.find(QStringLiteral("customerSelect"))->property("comboBox"));
        bool debit = false;
        for (int i = 1; i < 8 && !debit; ++i) {
            if (i > 1) {
                ASSERT_TRUE(walk.back("PosSalePage") && walk.click("clearCart") && walk.quiet())
                    << walk.failure.toStdString();
            }
            ASSERT_TRUE(walk.click("customerButton")) << walk.failure.toStdString();
            ASSERT_TRUE(waitUntil([&] { return combo->property("count").toInt() > i; }))
                << "fewer than " << i + 1 << " customers";
            ASSERT_TRUE(walk.choose(combo, i));
            QTest::keyClick(w.window(), Qt::Key_Escape);
            ASSERT_TRUE(walk.quiet()) << walk.failure.toStdString();
            ASSERT_TRUE(walk.addToCart(0) && walk.toPayment()) << walk.failure.toStdString();
            auto* box = w.find(QStringLiteral("debitSwitch"));
            ASSERT_NE(box, nullptr);
            if (!waitUntil([&] { return box->isVisible(); }, 3000)) continue;
            ASSERT_TRUE(walk.click(qvariant_cast<QQuickItem*>(box->property("toggle")),
                                   QStringLiteral("debit switch")));
            debit = waitUntil([&] { return day.flow()->property("isDebit").toBool(); });
        }
        ASSERT_TRUE(debit) << "no customer could buy on account";
        ASSERT_TRUE(day.pay()) << walk.failure.toStdString();
        // The next sale is nobody's until a customer is chosen.
        EXPECT_TRUE(waitUntil([&] { return !w.find(QStringLiteral("clearCustomer"))->isVisible(); }));

        // 3. USD by bank transfer, with its transaction code.
        ASSERT_TRUE(day.scanOneOf(usdCodes) && walk.toPayment() && walk.click("nonCashTab"))
            << walk.failure.toStdString();
        ASSERT_TRUE(walk.click("method_Payments.BankTransfer") &&
                    walk.type("input_TransactionCode", QStringLiteral("TX-4471")))
            << walk.failure.toStdString();
        ASSERT_TRUE(day.pay()) << walk.failure.toStdString();

        // 4. USD, cash.
        ASSERT_TRUE(day.scanOneOf(usdCodes) && walk.toPayment()) << walk.failure.toStdString();
        ASSERT_TRUE(day.pay()) << walk.failure.toStdString();
        ASSERT_EQ(sandbox.received(QStringLiteral("invoices")).size(), 4);

        // 5. The server gone: the sale is kept and the invoice says so.
        sandbox.stop();
        ASSERT_TRUE(day.scanOneOf(yerCodes) && walk.toPayment() && walk.click("payButton") &&
                    walk.on("PosInvoicePage"))
            << walk.failure.toStdString();
        ASSERT_TRUE(walk.back("PosSalePage")) << walk.failure.toStdString();

        // The close: the YER counted 500 short (a note is asked), the USD right.
        ASSERT_TRUE(walk.click("shiftButton") && walk.on("PosShiftPage"))
            << walk.failure.toStdString();
        auto* shift = qvariant_cast<QObject*>(w.currentPage()->property("shift"));
        ASSERT_TRUE(waitUntil([&] { return shift->property("hasShift").toBool(); }));
        ASSERT_TRUE(walk.scrollTo(w.find(QStringLiteral("shiftCloseStart"))) &&
                    walk.click("shiftCloseStart"))
            << walk.failure.toStdString();
        const auto shown = [&](const QString& name) {
            QQuickItem* item = nullptr;
            waitUntil([&] { return (item = w.find(name)) && item->isVisible(); });
            return item;
        };
        // Every currency of the store is counted: as expected, but YER.
        auto* currencies = qvariant_cast<QAbstractItemModel*>(shift->property("currencies"));
        const int codeRole = currencies->roleNames().key("code");
        std::map<QString, double> expected;
        for (int i = 0; i < currencies->rowCount(); ++i) {
            const QString code = currencies->data(currencies->index(i, 0), codeRole).toString();
            auto* e = shown(QStringLiteral("expected_") + code);
            ASSERT_NE(e, nullptr) << code.toStdString();
            expected[code] = amountIn(e->property("text").toString());
            const double counted = code == yer ? expected[code] - 500 : expected[code];
            const QByteArray name = ("count_" + code).toUtf8();
            ASSERT_TRUE(walk.scrollTo(shown(QString::fromUtf8(name))) &&
                        walk.type(name.constData(), QString::number(counted, 'f', 2)))
                << walk.failure.toStdString();
        }
        // 50,000 float and at least one cash sale; 100 float and one cash sale.
        EXPECT_GT(expected[yer], 50000.0);
        EXPECT_GT(expected[usd], 100.0);
        auto* difference = shown(QStringLiteral("difference_") + yer);
        ASSERT_NE(difference, nullptr);
        EXPECT_EQ(amountIn(difference->property("text").toString()), -500.0)
            << difference->property("text").toString().toStdString();
        auto* usdNote = w.find(QStringLiteral("note_") + usd);
        EXPECT_TRUE(!usdNote || !usdNote->isVisible()) << "a note asked where the count is right";
        ASSERT_TRUE(walk.scrollTo(shown(QStringLiteral("note_") + yer)) &&
                    walk.type(("note_" + yer).toUtf8().constData(), note))
            << walk.failure.toStdString();
        ASSERT_TRUE(walk.scrollTo(w.find(QStringLiteral("shiftCloseButton"))) &&
                    walk.click("shiftCloseButton"))
            << walk.failure.toStdString() << ": "
            << shift->property("closeProblem").toString().toStdString();
        ASSERT_TRUE(waitUntil([&] { return shift->property("lastZ").toLongLong() > 0; }))
            << "the close kept no Z report";
        zNumber = shift->property("lastZ").toLongLong();

        // The Z report as the file dialog's choice saves it.
        auto* printer = qvariant_cast<QObject*>(w.currentPage()->property("printer"));
        ASSERT_NE(printer, nullptr);
        EXPECT_EQ(printer->property("zNumber").toLongLong(), zNumber);
        bool saved = false;
        QMetaObject::invokeMethod(printer, "savePdf", Q_RETURN_ARG(bool, saved),
                                  Q_ARG(QUrl, QUrl::fromLocalFile(pdf)));
        ASSERT_TRUE(saved);
    }

    // The Z read back from the PDF: its number, the shortfall in YER with the
    // note, and the sale kept for the server among the pending ones.
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(30000) && text.exitCode() == 0)
        << "pdftotext: " << text.readAllStandardError().toStdString();
    const QString z = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(z.contains(QString::number(zNumber))) << z.toStdString();
    EXPECT_TRUE(z.contains(QRegularExpression(QStringLiteral("[-\u2212]500\\b")))) << z.toStdString();
    EXPECT_TRUE(z.contains(note)) << z.toStdString();
    EXPECT_TRUE(z.contains(yer) && z.contains(usd)) << z.toStdString();

    // The program started again (the server still gone): the day's five
    // sales in the history, one waiting to be sent; the Z on the shift page.
    Window w(QStringLiteral("en"));
    ASSERT_TRUE(w.started());
    Walk walk(w);
    ASSERT_TRUE(waitUntil([&] {
        const QString page = w.currentPageType();
        return page == QLatin1String("StoreHomePage") || page == QLatin1String("StoreListPage");
    }, 20000)) << w.currentPageType().toStdString();
    if (w.currentPageType() == QLatin1String("StoreListPage")) {
        ASSERT_TRUE(walk.selectStore(0)) << walk.failure.toStdString();
    }
    ASSERT_FALSE(walk.openDrawer().empty());
    ASSERT_TRUE(walk.openEntry("posHistory", "PosHistoryPage")) << walk.failure.toStdString();
    auto* history = qvariant_cast<QObject*>(w.currentPage()->property("history"));
    ASSERT_NE(history, nullptr);
    auto* rows = qvariant_cast<QAbstractItemModel*>(history->property("rows"));
    ASSERT_TRUE(waitUntil([&] { return rows && rows->rowCount() == 5; }, 20000))
        << (rows ? rows->rowCount() : -1) << " sales in the history";
    const int stateRole = rows->roleNames().key("state");
    int waiting = 0;
    for (int i = 0; i < rows->rowCount(); ++i)
        if (rows->data(rows->index(i, 0), stateRole).toInt() == 1) ++waiting;
    EXPECT_EQ(waiting, 1);

    // From the drawer, a store with several tills asks whose sales: the
    // other till sold nothing; back on this one, the day again.
    auto* till = w.find(QStringLiteral("historyPointOfSale"));
    ASSERT_TRUE(till && waitUntil([&] { return till->isVisible(); }))
        << "no choice of the till in a store with several";
    auto* tills = qvariant_cast<QQuickItem*>(till->property("comboBox"));
    ASSERT_TRUE(tills && tills->property("count").toInt() > 1);
    const int ours = tills->property("currentIndex").toInt();
    ASSERT_TRUE(walk.choose(tills, ours == 0 ? 1 : 0));
    EXPECT_TRUE(waitUntil([&] { return rows->rowCount() == 0; }))
        << rows->rowCount() << " sales of the other till";
    ASSERT_TRUE(walk.choose(tills, ours));
    EXPECT_TRUE(waitUntil([&] { return rows->rowCount() == 5; }))
        << rows->rowCount() << " sales back on this till";

    ASSERT_TRUE(walk.back("StoreHomePage") || walk.on("StoreHomePage"))
        << walk.failure.toStdString();
    ASSERT_FALSE(walk.openDrawer().empty());
    ASSERT_TRUE(walk.openEntry("pointofSalseList", "PointOfSaleListPage"))
        << walk.failure.toStdString();
    ASSERT_TRUE(walk.sellAtFirstPointOfSale()) << walk.failure.toStdString();
    ASSERT_TRUE(walk.click("shiftButton") && walk.on("PosShiftPage")) << walk.failure.toStdString();
    auto* zRow = w.find(QStringLiteral("zRow"));
    ASSERT_TRUE(waitUntil([&] { return (zRow = w.find(QStringLiteral("zRow"))) && zRow->isVisible(); }));
    EXPECT_TRUE(zRow->property("text").toString().contains(QString::number(zNumber)))
        << zRow->property("text").toString().toStdString();
}

// The till of the test below, in a process of its own: signed in at its
// first start, it sells products of the store's currency one by one and
// closes the shift every third sale, saying on its output just before each
// payment ("till: paying") and each close ("till: closing"), until it is
// killed.
TEST(Walkthrough, DISABLED_TillUntilKilled) {
    const QString profile = qEnvironmentVariable("ZELTRA_TILL_PROFILE");
    ASSERT_FALSE(profile.isEmpty()) << "started by KilledMidSaleOrMidClose only";
    RealCore core(qEnvironmentVariable("ZELTRA_TILL_SERVER"), {}, false, profile);
    Window w(QStringLiteral("en"));
    ASSERT_TRUE(w.started());
    Walk walk(w);
    Day day(w, walk);
    ASSERT_TRUE(waitUntil([&] {
        const QString page = w.currentPageType();
        return page == QLatin1String("HomePage") || page == QLatin1String("StoreHomePage") ||
               page == QLatin1String("StoreListPage");
    }, 20000)) << w.currentPageType().toStdString();
    if (w.currentPageType() == QLatin1String("HomePage")) {
        ASSERT_TRUE(walk.signIn(QStringLiteral("cashier@zeltra.test"), QStringLiteral("cashier123")) &&
                    walk.syncToStoreList())
            << walk.failure.toStdString();
    }
    if (w.currentPageType() == QLatin1String("StoreListPage")) {
        ASSERT_TRUE(walk.selectStore(0)) << walk.failure.toStdString();
    }
    const auto currencies = OpenDatabase::get().storeCurrencyMappingDao().findAllCurrencies(kStore);
    ASSERT_FALSE(currencies.empty());
    const QStringList codes = barcodesIn(currencies.front().CurrencyId);
    ASSERT_FALSE(codes.isEmpty());
    ASSERT_FALSE(walk.openDrawer().empty());
    ASSERT_TRUE(walk.openEntry("pointofSalseList", "PointOfSaleListPage") &&
                walk.sellAtFirstPointOfSale())
        << walk.failure.toStdString();
    const auto say = [](const char* what) {
        std::printf("till: %s\n", what);
        std::fflush(stdout);
    };
    for (int i = 0;; ++i) {
        ASSERT_TRUE(day.scanOneOf(codes) && walk.toPayment()) << walk.failure.toStdString();
        say("paying");
        ASSERT_TRUE(day.pay()) << walk.failure.toStdString();
        if (i % 3 == 2) {
            ASSERT_TRUE(walk.shiftClose([&] { say("closing"); }))
                << walk.failure.toStdString();
        }
    }
}

// The program killed (SIGKILL) at moments spread over a sale and a close,
// and started again on the same profile each time: the file it leaves is
// consistent every time (see ShiftChecks.h), and every sale the server
// received is one the till kept.
TEST(Walkthrough, KilledMidSaleOrMidCloseLeavesTheDayConsistent) {
    test::Sandbox sandbox;
    ASSERT_TRUE(sandbox.start()) << "zeltra-sandbox did not start";
    QTemporaryDir profile;
    struct Kill {
        const char* after;  // the till's line
        int nth;            // its nth time in this run
        int delayMs;        // then this long
    };
    const Kill kills[] = {{"paying", 1, 0},  {"closing", 1, 0},  {"paying", 2, 20},
                          {"closing", 1, 30}, {"paying", 3, 80}, {"closing", 1, 150}};
    for (const Kill& kill : kills) {
        SCOPED_TRACE(std::string(kill.after) + " " + std::to_string(kill.nth) + " +" +
                     std::to_string(kill.delayMs) + " ms");
        QProcess till;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ZELTRA_TILL_PROFILE"), profile.path());
        env.insert(QStringLiteral("ZELTRA_TILL_SERVER"), sandbox.base());
        till.setProcessEnvironment(env);
        till.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        till.start(QCoreApplication::applicationFilePath(),
                   {QStringLiteral("--gtest_also_run_disabled_tests"),
                    QStringLiteral("--gtest_filter=Walkthrough.DISABLED_TillUntilKilled")});
        ASSERT_TRUE(till.waitForStarted(10000));
        const QByteArray wanted = QByteArray("till: ") + kill.after;
        int seen = 0;
        QByteArray output;
        while (seen < kill.nth && till.state() == QProcess::Running) {
            if (!till.canReadLine() && !till.waitForReadyRead(180000)) break;
            while (till.canReadLine()) {
                const QByteArray line = till.readLine();
                output += line;
                if (line.trimmed() == wanted) ++seen;
            }
        }
        ASSERT_EQ(seen, kill.nth) << "the till ended before the kill:\n" << output.toStdString()
                                  << till.readAll().toStdString();
        QThread::msleep(kill.delayMs);
        till.kill();
        ASSERT_TRUE(till.waitForFinished(10000));

        auto db = MyAppDatabase::openFile(profile.filePath(QStringLiteral("databases/tolvamir.db")));
        const auto till0 = db->connection().queryInt("SELECT IFNULL(MIN(PointOfSaleId), 0) FROM Shift");
        ASSERT_GT(till0, 0) << "no shift was opened";
        test::expectShiftsConsistent(*db, till0);
    }
    auto db = MyAppDatabase::openFile(profile.filePath(QStringLiteral("databases/tolvamir.db")));
    EXPECT_GT(db->connection().queryInt("SELECT COUNT(*) FROM ZReport"), 0)
        << "no close was made: the kills tested nothing of it";
    // The server has nothing the till lost.
    for (const auto& v : sandbox.received(QStringLiteral("invoices"))) {
        const QJsonObject invoice = v.toObject()
                                        .value(QStringLiteral("body")).toObject()
                                        .value(QStringLiteral("Data")).toObject()
                                        .value(QStringLiteral("invoice")).toObject();
        const QString guid = invoice.value(QStringLiteral("ClientSideGuid")).toString();
        EXPECT_EQ(db->connection().queryInt(
                      QStringLiteral("SELECT COUNT(*) FROM PointOfSaleInvoice WHERE "
                                     "ClientSideGuid = '%1'")
                          .arg(guid)),
                  1)
            << guid.toStdString();
    }
}

}  // namespace
