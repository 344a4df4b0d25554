// The receipt of the invoice screen written as a PDF file and read back with
// poppler's tools: a page as wide as the 80 mm roll, the Arabic product names
// shaped into text that reads back, the amounts in the sale's currency with
// each line's total and the change of a cash sale, and the pending mark, in
// both languages. (A window test: laying out text needs the GUI application.)

#include "ReceiptPrinter.h"
#include "i18n/Messages.h"
#include "pos/Money.h"
#include "pos/Receipt.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zeltra;
using namespace zeltra::app;

namespace {

// What a poppler tool prints for the file; fails the test when it cannot run.
QString poppler(const char* tool, const QString& pdf) {
    const QString program = QStandardPaths::findExecutable(QString::fromLatin1(tool));
    EXPECT_FALSE(program.isEmpty()) << tool << " is missing (poppler-utils: scripts/setup installs it)";
    if (program.isEmpty()) return {};
    QProcess p;
    QStringList args{pdf};
    if (QByteArray(tool) == "pdftotext") args << QStringLiteral("-");  // the text on stdout
    p.start(program, args);
    EXPECT_TRUE(p.waitForFinished(30000)) << tool;
    EXPECT_EQ(p.exitCode(), 0) << tool << ": " << p.readAllStandardError().toStdString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The text as written, from what pdftotext reads: Arabic letters come back in
// their shaped forms (presentation forms, which NFKC folds back) and wrapped in
// direction marks.
QString plain(const QString& extracted) {
    QString text = extracted.normalized(QString::NormalizationForm_KC);
    text.remove(QRegularExpression(QStringLiteral("[\\x{200E}\\x{200F}\\x{202A}-\\x{202E}\\x{2066}-\\x{2069}]")));
    return text;
}

CurrencyFormat yer() {
    StoreCurrencyMapping record;
    record.CurrencyId = 1;
    record.CurrencyCode = QStringLiteral("YER");
    return CurrencyFormat::of(record);
}

// A sale of three lines, one an Arabic name with a Latin code in it, one a
// long name with a unit: 2 x 10, 1 x 4 and 1 x 3 rials, tax 1, no discount;
// 40 received in cash, 12 given back.
QVariantMap invoiceArgs(bool pending) {
    PointOfSaleInvoiceRequest r;
    r.StoreId = 7;
    r.PointOfSaleId = 3;
    r.Items = {InventoryTransaction::object(11, 2, 5, 0.0, 10.0),
               InventoryTransaction::object(12, 1, 5, 0.0, 4.0),
               InventoryTransaction::object(13, 1, 5, 0.0, 3.0)};
    QVariantMap args{{"data", QVariant::fromValue(r)},
                     {"products", QVariantList{QVariantMap{{"Id", 11}, {"Name", "شاي أخضر TX-100"}},
                                               QVariantMap{{"Id", 12}, {"Name", "سكر"}},
                                               QVariantMap{{"Id", 13}, {"Name", "Yemeni tuna can 250 g"}}}},
                     {"businessName", "متجر زلترا"},
                     {"customerName", "Amal"},
                     {"invoiceId", qint64(57)},
                     {"tax", 1.0},
                     {"discount", 0.0},
                     {"currency", yer().toVariant()},
                     {"cash", true},
                     {"received", 40.0},
                     {"change", 12.0}};
    if (pending) args.insert(QStringLiteral("pending"), true);
    return args;
}

TEST(Receipt, PdfOnTheRollWithTheSaleInTheCurrentLanguage) {
    // pdftotext moves the colon of a right-to-left line: the words around it.
    // "{n}" stands for n rials as the language writes them.
    const QString pendingAr = QStringLiteral("لم يقبلها الخادم بعد");
    const QString pendingEn = QStringLiteral("Pending: not yet accepted by the server");
    const struct {
        const char* language;
        bool pending;
        QStringList shown;
        QStringList notShown;
    } cases[] = {
        {"ar", false,
         {"متجر زلترا", "شاي أخضر", "TX-100", "سكر", "فاتورة", "الإجمالي", "{27}", "{1}", "{28}",
          "{20}", "الباقي", "{12}", "250 g"},
         {pendingAr, pendingEn, "$"}},
        {"ar", true, {pendingAr, "شاي أخضر", "{28}"}, {pendingEn}},
        {"en", true,
         {pendingEn, "Invoice 57", "Customer: Amal", "شاي أخضر", "TX-100", "سكر", "Subtotal: {27}",
          "Tax: {1}", "Discount: {0}", "Total: {28}", "Received: {40}", "Change: {12}", "250 g"},
         {pendingAr, "$"}},
        {"en", false, {"Total: {28}", "Item", "Qty", "Price", "{20}"}, {pendingEn, "$"}},
    };
    // In the text pdftotext gives back (NFKC makes the no-break space a space).
    const auto rials = [](QString text) {
        static const QRegularExpression amount(QStringLiteral("\\{([0-9]+)\\}"));
        for (auto m = amount.match(text); m.hasMatch(); m = amount.match(text))
            text.replace(m.capturedStart(), m.capturedLength(),
                         moneyText(m.captured(1).toDouble(), yer(), languageLocale())
                             .normalized(QString::NormalizationForm_KC));
        return text;
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.language) + (c.pending ? " pending" : ""));
        Messages::load(QString::fromLatin1(c.language));
        PosInvoiceViewModel invoice;
        invoice.setArgs(invoiceArgs(c.pending));
        ReceiptPrinter printer;
        printer.setInvoice(&invoice);
        EXPECT_EQ(QFileInfo(printer.suggestedPdfFile().toLocalFile()).fileName(),
                  QStringLiteral("invoice-57.pdf"));
        EXPECT_EQ(printer.receipt().direction,
                  QByteArray(c.language) == "ar" ? Qt::RightToLeft : Qt::LeftToRight);

        const QString pdf = dir.filePath(QStringLiteral("%1-%2.pdf").arg(c.language).arg(c.pending));
        ASSERT_TRUE(printer.savePdf(QUrl::fromLocalFile(pdf)));

        // One page, 80 mm wide (226.77 pt).
        const QString info = poppler("pdfinfo", pdf);
        EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n")))) << info.toStdString();
        const auto size = QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+) pts")).match(info);
        ASSERT_TRUE(size.hasMatch()) << info.toStdString();
        EXPECT_NEAR(size.captured(1).toDouble() * 25.4 / 72.0, 80.0, 0.5);

        const QString text = plain(poppler("pdftotext", pdf));
        for (const QString& s : c.shown)
            EXPECT_TRUE(text.contains(rials(s))) << rials(s).toStdString() << " in\n" << text.toStdString();
        for (const QString& s : c.notShown) EXPECT_FALSE(text.contains(s)) << s.toStdString();
    }
    Messages::load(QStringLiteral("en"));
}

TEST(Receipt, LongSaleGrowsThePageAndAnUnwritableFileIsRefused) {
    Messages::load(QStringLiteral("en"));
    Receipt r;
    r.storeName = QStringLiteral("Zeltra Market");
    r.invoiceId = 9;
    r.issuedAt = QDateTime(QDate(2026, 12, 16), QTime(10, 30));
    for (int i = 0; i < 120; ++i) r.lines.push_back({QStringLiteral("Item %1").arg(i), 1, 1.0, 1.0});
    r.subtotal = r.total = 120.0;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pdf = dir.filePath(QStringLiteral("long.pdf"));
    ASSERT_EQ(writeReceiptPdf(r, pdf), QString());
    const QString info = poppler("pdfinfo", pdf);
    const auto size = QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+) pts")).match(info);
    ASSERT_TRUE(size.hasMatch()) << info.toStdString();
    // 120 lines on one roll page: far longer than it is wide.
    EXPECT_GT(size.captured(2).toDouble(), 4 * size.captured(1).toDouble());
    const QString text = poppler("pdftotext", pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("Item 0")));
    EXPECT_TRUE(text.contains(QStringLiteral("Item 119")));
    EXPECT_TRUE(text.contains(QStringLiteral("2026-12-16 10:30")));

    // No file appears, and the reason comes back.
    const QString nowhere = dir.filePath(QStringLiteral("missing/receipt.pdf"));
    EXPECT_FALSE(writeReceiptPdf(r, nowhere).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(nowhere));
}

// Save as PDF as the cashier does it: the file dialog opens with the
// suggested name in a save mode, one dialog at a time, and accepting it
// writes the file; cancelling writes nothing.
TEST(Receipt, TheFileDialogSavesTheChosenFile) {
    Messages::load(QStringLiteral("en"));
    PosInvoiceViewModel invoice;
    invoice.setArgs(invoiceArgs(false));
    ReceiptPrinter printer;
    printer.setInvoice(&invoice);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto openDialog = [&]() -> QFileDialog* {
        printer.choosePdfFile(nullptr);
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible()) return d;
        return nullptr;
    };
    for (const bool accept : {true, false}) {
        SCOPED_TRACE(accept ? "accepted" : "cancelled");
        QFileDialog* dialog = openDialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(printer.dialogOpen());
        EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
        EXPECT_EQ(openDialog(), dialog);  // a second press opens no second dialog
        const QString pdf = dir.filePath(accept ? QStringLiteral("chosen.pdf")
                                                : QStringLiteral("cancelled.pdf"));
        dialog->selectFile(pdf);
        // As the dialog's own buttons do.
        QMetaObject::invokeMethod(dialog, accept ? "accept" : "reject");
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(printer.dialogOpen());
        EXPECT_EQ(QFileInfo::exists(pdf), accept);
    }
}

}  // namespace

// A closed shift's Z report through the same path: the roll and A4, in both
// languages, each currency's figures as its record writes them, the
// difference with its note, and the sale the server had not taken.
TEST(Receipt, ZReportOnTheRollAndOnA4InBothLanguages) {
    ZReceipt z;
    z.storeName = QStringLiteral("متجر زلترا");
    z.pointOfSaleName = QStringLiteral("Till 1");
    StoreCurrencyMapping usd;
    usd.CurrencyId = 3;
    usd.CurrencyCode = QStringLiteral("USD");
    z.currencies = {StoreCurrencyMapping{}, usd};
    z.currencies[0].CurrencyId = 1;
    z.currencies[0].CurrencyCode = QStringLiteral("YER");
    z.z.number = 12;
    z.z.pointOfSaleId = 40;
    z.z.closedAtUtc = QStringLiteral("2026-12-18T18:00:00Z");
    z.z.closedByName = QStringLiteral("Omar");
    z.z.report.shift.employeeName = QStringLiteral("Salma");
    z.z.report.shift.openedAtUtc = QStringLiteral("2026-12-18T06:00:00Z");
    CurrencyFigures rial;
    rial.currencyId = 1;
    rial.floatMinor = 10000;
    rial.cashCount = 3;
    rial.cashMinor = 45500;
    rial.methods = {{QStringLiteral("Payments.Wallet"), QStringLiteral("Jawali"), 2, 8000, 120}};
    rial.expectedCashMinor = 55500;
    rial.countedMinor = 55000;
    rial.differenceMinor = -500;
    rial.note = QStringLiteral("change given twice");
    rial.salesCount = 5;
    CurrencyFigures dollar;
    dollar.currencyId = 3;
    dollar.debitCount = 1;
    dollar.debitMinor = 2550;
    dollar.debitCashInMinor = 1000;
    dollar.expectedCashMinor = 1000;
    dollar.countedMinor = 1000;
    dollar.salesCount = 1;
    dollar.pendingCount = 1;
    dollar.pendingMinor = 2550;
    z.z.report.currencies = {rial, dollar};
    z.z.report.unsettled = {{QStringLiteral("g"), QStringLiteral("2026-12-18T10:00:00Z"), 3, 2550, false, {}}};

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const char* language : {"en", "ar"}) {
        Messages::load(QString::fromLatin1(language));
        z.direction = QByteArray(language) == "ar" ? Qt::RightToLeft : Qt::LeftToRight;
        const CurrencyFormat yer = CurrencyFormat::find(z.currencies, 1);
        const CurrencyFormat dollars = CurrencyFormat::find(z.currencies, 3);
        auto money = [](std::int64_t minor, const CurrencyFormat& c) {
            return minorText(minor, c).normalized(QString::NormalizationForm_KC);
        };
        QStringList shown = {
            money(55500, yer),    money(55000, yer),     money(-500, yer),
            "change given twice", "Jawali",              money(120, yer),
            money(2550, dollars), money(1000, dollars),  "Salma",
            "Omar",               Messages::text("z_expected"), Messages::text("z_difference"),
            Messages::text("z_unsettled_waiting"),
        };
        // A title of both directions reads back reordered in Arabic: its words apart.
        if (QByteArray(language) == "en") shown << Messages::text("z_title").arg(12);
        for (const bool a4 : {false, true}) {
            SCOPED_TRACE(std::string(language) + (a4 ? " A4" : " roll"));
            const QString pdf = dir.filePath(QStringLiteral("z-%1-%2.pdf").arg(language).arg(a4));
            ASSERT_EQ(writeZReportPdf(z, pdf, a4), QString());
            const QString info = poppler("pdfinfo", pdf);
            const auto size = QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+) pts")).match(info);
            ASSERT_TRUE(size.hasMatch()) << info.toStdString();
            EXPECT_NEAR(size.captured(1).toDouble() * 25.4 / 72.0, a4 ? 210.0 : 80.0, 0.5);
            const QString text = plain(poppler("pdftotext", pdf)).simplified();
            for (const QString& s : shown)
                EXPECT_TRUE(text.contains(plain(s).simplified())) << s.toStdString() << " in\n" << text.toStdString();
        }
    }
    Messages::load(QStringLiteral("en"));
}
