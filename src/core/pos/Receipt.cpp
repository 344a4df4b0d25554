#include "pos/Receipt.h"

#include "i18n/Messages.h"

#include <QAbstractTextDocumentLayout>
#include <QFont>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPalette>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <algorithm>
#include <cmath>

namespace zeltra {

namespace {

// Latin texts from Noto Sans, Arabic from Noto Sans Arabic (the window's fonts).
const QStringList kFontFamilies{QStringLiteral("Noto Sans"), QStringLiteral("Noto Sans Arabic"),
                                QStringLiteral("Noto Naskh Arabic")};
constexpr double kBodyPoints = 8.0;
constexpr double kStorePoints = 11.0;
constexpr double kTotalPoints = 10.0;
constexpr double kMillimetresPerInch = 25.4;
constexpr double kLongestPageMm = 1000.0;

// An amount as the invoice screen writes it, kept in one piece inside a
// line of the other direction.
QString price(double amount, const CurrencyFormat& currency) {
    return QStringLiteral("\u2068") + moneyText(amount, currency) + QStringLiteral("\u2069");
}

// A name as it is printed: a number and the unit after it ("250 g") stay on
// one line.
QString unbroken(QString name) {
    for (qsizetype i = 1; i + 1 < name.size(); ++i)
        if (name[i] == QLatin1Char(' ') && name[i - 1].isDigit() && name[i + 1].isLetter())
            name[i] = QChar(0x00A0);
    return name;
}

// Builds the receipt block by block in one reading direction. Every text is
// inserted as plain text: names from the server never become markup.
class ReceiptWriter {
public:
    // The whole receipt is one edit: the document is laid out once, at the
    // end, and not again after every cell.
    ReceiptWriter(QTextDocument& doc, Qt::LayoutDirection direction)
        : cursor_(&doc), direction_(direction) {
        cursor_.beginEditBlock();
    }
    ~ReceiptWriter() { finish(); }
    void finish() {
        if (open_) cursor_.endEditBlock();
        open_ = false;
    }
    ReceiptWriter(const ReceiptWriter&) = delete;
    ReceiptWriter& operator=(const ReceiptWriter&) = delete;

    // A paragraph; the first one takes the empty block the document starts with,
    // one after a frame or table the empty block that follows it.
    void paragraph(const QString& text, Qt::Alignment alignment = Qt::AlignLeading,
                   double points = kBodyPoints, bool bold = false) {
        startBlock(alignment);
        cursor_.insertText(text, charFormat(points, bold));
    }

    // A thin line across the paper.
    void rule() {
        startBlock(Qt::AlignLeading);
        QTextBlockFormat format = cursor_.blockFormat();
        format.setProperty(QTextFormat::BlockTrailingHorizontalRulerWidth,
                           QTextLength(QTextLength::PercentageLength, 100));
        cursor_.setBlockFormat(format);
    }

    // A bold text in a box, centred: what must not be overlooked.
    void boxed(const QString& text) {
        QTextFrameFormat frame;
        frame.setBorder(points(0.8));
        frame.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
        frame.setBorderBrush(Qt::black);
        frame.setPadding(points(2.0));
        frame.setTopMargin(points(3.0));
        frame.setBottomMargin(points(3.0));
        frame.setWidth(QTextLength(QTextLength::PercentageLength, 100));
        frame.setLayoutDirection(direction_);
        cursor_.insertFrame(frame);
        QTextBlockFormat block;
        block.setAlignment(Qt::AlignHCenter);
        block.setLayoutDirection(direction_);
        cursor_.setBlockFormat(block);
        cursor_.insertText(text, charFormat(kBodyPoints + 1.0, true));
        leaveFrame();
    }

    // The lines of the sale: item, quantity, unit price and line total, the
    // item the widest. The layout places a table's columns left to right
    // whatever its direction, so in a right-to-left receipt they are given
    // right to left.
    void lines(const std::vector<InvoiceLineRow>& rows, const CurrencyFormat& currency) {
        constexpr int kColumns = 4;
        const bool mirrored = direction_ == Qt::RightToLeft;
        auto place = [mirrored](int column) { return mirrored ? kColumns - 1 - column : column; };
        QList<QTextLength> widths(kColumns);
        const double percent[] = {34, 12, 27, 27};
        for (int c = 0; c < kColumns; ++c)
            widths[place(c)] = QTextLength(QTextLength::PercentageLength, percent[c]);
        QTextTableFormat format;
        format.setLayoutDirection(direction_);
        format.setBorder(0);
        format.setBorderStyle(QTextFrameFormat::BorderStyle_None);
        format.setCellSpacing(0);
        format.setCellPadding(points(1.5));
        format.setTopMargin(points(2.0));
        format.setBottomMargin(points(2.0));
        format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
        format.setHeaderRowCount(1);
        format.setColumnWidthConstraints(widths);
        startBlock(Qt::AlignLeading);
        QTextTable* table =
            cursor_.insertTable(static_cast<int>(rows.size()) + 1, kColumns, format);
        const Qt::Alignment columns[] = {Qt::AlignLeading, Qt::AlignHCenter, Qt::AlignTrailing,
                                         Qt::AlignTrailing};
        auto cell = [&](int row, int column, const QString& text, bool bold) {
            QTextCursor at = table->cellAt(row, place(column)).firstCursorPosition();
            QTextBlockFormat block;
            block.setAlignment(columns[column]);
            block.setLayoutDirection(direction_);
            at.setBlockFormat(block);
            at.insertText(text, charFormat(kBodyPoints, bold));
        };
        cell(0, 0, Messages::text("invoice_item"), true);
        cell(0, 1, Messages::text("invoice_qty"), true);
        cell(0, 2, Messages::text("invoice_price"), true);
        cell(0, 3, Messages::text("invoice_line_total"), true);
        int row = 1;
        for (const auto& line : rows) {
            cell(row, 0, unbroken(line.name), false);
            cell(row, 1, quantityText(static_cast<double>(line.quantity)), false);
            cell(row, 2, price(line.unitPrice, currency), false);
            cell(row, 3, price(line.lineTotal, currency), false);
            ++row;
        }
        leaveFrame();
    }

    // Label and amount pairs, the amounts on the trailing side; a bold
    // pair stands out (the difference).
    struct Pair {
        QString label;
        QString value;
        bool bold = false;
    };
    void pairs(const std::vector<Pair>& rows) {
        if (rows.empty()) return;
        const bool mirrored = direction_ == Qt::RightToLeft;
        QTextTableFormat format;
        format.setLayoutDirection(direction_);
        format.setBorder(0);
        format.setBorderStyle(QTextFrameFormat::BorderStyle_None);
        format.setCellSpacing(0);
        format.setCellPadding(points(1.0));
        format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
        QList<QTextLength> widths(2);
        widths[mirrored ? 1 : 0] = QTextLength(QTextLength::PercentageLength, 55);
        widths[mirrored ? 0 : 1] = QTextLength(QTextLength::PercentageLength, 45);
        format.setColumnWidthConstraints(widths);
        startBlock(Qt::AlignLeading);
        QTextTable* table = cursor_.insertTable(static_cast<int>(rows.size()), 2, format);
        int row = 0;
        for (const auto& pair : rows) {
            for (int column = 0; column < 2; ++column) {
                QTextCursor at = table->cellAt(row, mirrored ? 1 - column : column).firstCursorPosition();
                QTextBlockFormat block;
                block.setAlignment(column == 0 ? Qt::AlignLeading : Qt::AlignTrailing);
                block.setLayoutDirection(direction_);
                at.setBlockFormat(block);
                at.insertText(column == 0 ? pair.label : pair.value, charFormat(kBodyPoints, pair.bold));
            }
            ++row;
        }
        leaveFrame();
    }

private:
    // Margins, paddings and borders are given in pixels of a 96 dpi screen;
    // the layout scales them to the device.
    static double points(double pt) { return pt * 96.0 / 72.0; }

    QTextCharFormat charFormat(double pointSize, bool bold) const {
        QTextCharFormat format;
        format.setFontFamilies(kFontFamilies);
        format.setFontPointSize(pointSize);
        format.setFontWeight(bold ? QFont::Bold : QFont::Normal);
        return format;
    }

    // To the empty block that follows a frame or table: the next paragraph takes it.
    void leaveFrame() {
        cursor_.movePosition(QTextCursor::End);
        started_ = false;
    }

    void startBlock(Qt::Alignment alignment) {
        QTextBlockFormat format;
        format.setAlignment(alignment);
        format.setLayoutDirection(direction_);
        format.setTopMargin(points(1.0));
        if (started_) {
            cursor_.insertBlock(format);
        } else {
            cursor_.setBlockFormat(format);
            started_ = true;
        }
    }

    QTextCursor cursor_;
    Qt::LayoutDirection direction_;
    bool started_ = false;
    bool open_ = true;
};

}  // namespace

Receipt Receipt::of(const PosInvoiceViewModel& invoice, const QDateTime& issuedAt) {
    Receipt r;
    r.storeName = invoice.businessName();
    r.invoiceId = invoice.invoiceId();
    r.issuedAt = issuedAt;
    r.customerName = invoice.customerName();
    r.lines = *invoice.lineRows();
    r.subtotal = invoice.subtotal();
    r.tax = invoice.tax();
    r.discount = invoice.discount();
    r.total = invoice.total();
    r.cash = invoice.cash();
    r.received = invoice.received();
    r.change = invoice.change();
    r.currency = invoice.currency();
    r.pending = invoice.pending();
    r.direction = Messages::language() == QStringLiteral("ar") ? Qt::RightToLeft : Qt::LeftToRight;
    return r;
}

namespace {

// An empty document laid out for `device`: the body font, the direction, and
// a text width of `textWidthMm`.
std::unique_ptr<QTextDocument> blankDocument(QPaintDevice& device, Qt::LayoutDirection direction,
                                             double textWidthMm) {
    auto doc = std::make_unique<QTextDocument>();
    // Point sizes become device units at the device's resolution.
    doc->documentLayout()->setPaintDevice(&device);
    doc->setDocumentMargin(0);
    QFont font;
    font.setFamilies(kFontFamilies);
    font.setPointSizeF(kBodyPoints);
    doc->setDefaultFont(font);
    QTextOption option = doc->defaultTextOption();
    option.setTextDirection(direction);
    doc->setDefaultTextOption(option);
    doc->setTextWidth(textWidthMm * device.logicalDpiX() / kMillimetresPerInch);
    return doc;
}

}  // namespace

std::unique_ptr<QTextDocument> receiptDocument(const Receipt& receipt, QPaintDevice& device) {
    auto doc = blankDocument(device, receipt.direction,
                             kReceiptPaperWidthMm - 2 * kReceiptMarginMm);

    doc->setUndoRedoEnabled(false);
    ReceiptWriter w(*doc, receipt.direction);
    w.paragraph(receipt.storeName, Qt::AlignHCenter, kStorePoints, true);
    if (receipt.pending) w.boxed(Messages::text("invoice_pending"));
    if (receipt.invoiceId > 0)
        w.paragraph(Messages::text("invoice_title").arg(receipt.invoiceId), Qt::AlignHCenter);
    // Digits and order of an ISO date read the same in both languages.
    const QString when = QStringLiteral("\u2066") +
                         receipt.issuedAt.toString(QStringLiteral("yyyy-MM-dd HH:mm")) +
                         QStringLiteral("\u2069");
    w.paragraph(Messages::text("invoice_date").arg(when), Qt::AlignHCenter);
    if (!receipt.customerName.isEmpty())
        w.paragraph(Messages::text("invoice_customer").arg(receipt.customerName));
    w.rule();
    const auto money = [&](double amount) { return price(amount, receipt.currency); };
    w.lines(receipt.lines, receipt.currency);
    w.rule();
    w.paragraph(Messages::text("invoice_subtotal").arg(money(receipt.subtotal)));
    w.paragraph(Messages::text("invoice_tax").arg(money(receipt.tax)));
    w.paragraph(Messages::text("invoice_discount")
                    .arg(money(receipt.discount > 0 ? -receipt.discount : 0.0)));
    w.rule();
    w.paragraph(Messages::text("invoice_total").arg(money(receipt.total)), Qt::AlignLeading,
                kTotalPoints, true);
    if (receipt.cash) {
        w.paragraph(Messages::text("invoice_received").arg(money(receipt.received)));
        w.paragraph(Messages::text("invoice_change").arg(money(receipt.change)), Qt::AlignLeading,
                    kTotalPoints, true);
    }
    w.finish();
    return doc;
}

namespace {

// A laid-out document on the roll: pages as long as it, up to a metre each.
bool paintOnRoll(QTextDocument* doc, QPagedPaintDevice& device);
// The same on A4 pages.
bool paintOnA4(QTextDocument* doc, QPagedPaintDevice& device);
bool paintPages(QTextDocument* doc, QPagedPaintDevice& device);

}  // namespace

bool paintReceipt(const Receipt& receipt, QPagedPaintDevice& device) {
    auto doc = receiptDocument(receipt, device);
    return paintOnRoll(doc.get(), device);
}

namespace {

bool paintOnRoll(QTextDocument* doc, QPagedPaintDevice& device) {
    const double unitsPerMm = device.logicalDpiY() / kMillimetresPerInch;
    // A millimetre to spare, so that rounding never opens a second page.
    double lengthMm = doc->size().height() / unitsPerMm + 2 * kReceiptMarginMm + 1.0;
    // A roll page is at most a metre long (well inside the 5 m that PDF
    // readers take); a longer receipt goes on as many such pages as it needs.
    lengthMm = std::min(lengthMm, kLongestPageMm);
    device.setPageSize(QPageSize(QSizeF(kReceiptPaperWidthMm, lengthMm), QPageSize::Millimeter,
                                 QString(), QPageSize::ExactMatch));
    const double m = kReceiptMarginMm;
    device.setPageMargins(QMarginsF(m, m, m, m), QPageLayout::Millimeter);
    return paintPages(doc, device);
}

constexpr double kA4WidthMm = 210.0;
constexpr double kA4MarginMm = 15.0;

bool paintOnA4(QTextDocument* doc, QPagedPaintDevice& device) {
    device.setPageSize(QPageSize(QPageSize::A4));
    const double m = kA4MarginMm;
    device.setPageMargins(QMarginsF(m, m, m, m), QPageLayout::Millimeter);
    return paintPages(doc, device);
}

bool paintPages(QTextDocument* doc, QPagedPaintDevice& device) {
    // What the device took: the roll, or a paper of its own.
    const QRectF paper = device.pageLayout().paintRectPixels(device.logicalDpiY());
    const double width = std::min(doc->textWidth(), paper.width());
    doc->setPageSize(QSizeF(width, paper.height()));

    // Black on the paper whatever the window's palette: rules and box lines
    // too, which a thermal printer would otherwise dither from grey.
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette.setColor(QPalette::Text, Qt::black);
    context.palette.setColor(QPalette::Dark, Qt::black);

    QPainter painter;
    if (!painter.begin(&device)) return false;
    for (int page = 0; page < doc->pageCount(); ++page) {
        if (page > 0 && !device.newPage()) return false;
        const QRectF slice(0, page * paper.height(), width, paper.height());
        painter.save();
        painter.translate(0, -slice.top());
        painter.setClipRect(slice);
        context.clip = slice;
        doc->documentLayout()->draw(&painter, context);
        painter.restore();
    }
    return painter.end();
}

}  // namespace

QString writeReceiptPdf(const Receipt& receipt, const QString& path) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return file.errorString();
    {
        QPdfWriter writer(&file);
        writer.setCreator(QStringLiteral("Zeltra Stores"));
        writer.setTitle(receipt.invoiceId > 0
                            ? Messages::text("invoice_title").arg(receipt.invoiceId)
                            : receipt.storeName);
        if (!paintReceipt(receipt, writer)) {
            file.cancelWriting();
            return QStringLiteral("the PDF could not be written");
        }
    }
    if (!file.commit()) return file.errorString();
    return {};
}

// ---------------------------------------------------------------- Z report

std::unique_ptr<QTextDocument> zReportDocument(const ZReceipt& z, QPaintDevice& device,
                                               double widthMm) {
    const double margin = widthMm > kReceiptPaperWidthMm ? kA4MarginMm : kReceiptMarginMm;
    auto doc = blankDocument(device, z.direction, widthMm - 2 * margin);
    doc->setUndoRedoEnabled(false);

    // Times as an ISO date and time read the same in both languages.
    const auto when = [](const QString& utc) {
        const QDateTime t = QDateTime::fromString(utc, Qt::ISODate);
        const QString text = t.isValid() ? t.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")) : utc;
        return QStringLiteral("\u2066") + text + QStringLiteral("\u2069");
    };
    const ZReport& r = z.z;
    ReceiptWriter w(*doc, z.direction);
    w.paragraph(z.storeName, Qt::AlignHCenter, kStorePoints, true);
    w.paragraph(Messages::text("z_title").arg(r.number), Qt::AlignHCenter, kTotalPoints, true);
    w.paragraph(Messages::text("z_point_of_sale").arg(z.pointOfSaleName), Qt::AlignHCenter);
    w.paragraph(Messages::text("z_opened").arg(when(r.report.shift.openedAtUtc), r.report.shift.employeeName));
    w.paragraph(Messages::text("z_closed").arg(when(r.closedAtUtc), r.closedByName));
    for (const auto& f : r.report.currencies) {
        const CurrencyFormat c = CurrencyFormat::find(z.currencies, f.currencyId);
        const auto money = [&](std::int64_t minor) { return price(fromMinor(minor, c), c); };
        w.rule();
        w.paragraph(c.code.isEmpty() ? QString::number(f.currencyId) : c.code, Qt::AlignLeading,
                    kTotalPoints, true);
        std::vector<ReceiptWriter::Pair> rows{
            {Messages::text("z_float"), money(f.floatMinor)},
            {Messages::text("z_cash_sales").arg(f.cashCount), money(f.cashMinor)},
            {Messages::text("z_debit_sales").arg(f.debitCount), money(f.debitMinor)},
            {Messages::text("z_debit_cash"), money(f.debitCashInMinor)},
        };
        for (const auto& m : f.methods) {
            rows.push_back({Messages::text("z_method").arg(m.name.isEmpty() ? m.method : m.name).arg(m.count),
                            money(m.amountMinor)});
            rows.push_back({Messages::text("z_fees"), money(m.feesMinor)});
        }
        rows.push_back({Messages::text("z_expected"), money(f.expectedCashMinor), true});
        if (f.countedMinor) {
            rows.push_back({Messages::text("z_counted"), money(*f.countedMinor), true});
            rows.push_back({Messages::text("z_difference"), money(f.differenceMinor), true});
        }
        rows.push_back({Messages::text("z_sales_count"), QString::number(f.salesCount)});
        rows.push_back({Messages::text("z_pending").arg(f.pendingCount), money(f.pendingMinor)});
        rows.push_back({Messages::text("z_refused").arg(f.refusedCount), money(f.refusedMinor)});
        w.pairs(rows);
        if (!f.note.isEmpty()) w.paragraph(Messages::text("z_note").arg(f.note));
    }
    if (!r.report.unsettled.empty()) {
        w.rule();
        w.paragraph(Messages::text("z_unsettled"), Qt::AlignLeading, kBodyPoints, true);
        std::vector<ReceiptWriter::Pair> rows;
        for (const auto& u : r.report.unsettled) {
            const CurrencyFormat c = CurrencyFormat::find(z.currencies, u.currencyId);
            rows.push_back({when(u.savedAtUtc) + QLatin1Char(' ') +
                                (u.refused ? Messages::text("z_unsettled_refused").arg(u.reason)
                                           : Messages::text("z_unsettled_waiting")),
                            price(fromMinor(u.totalMinor, c), c)});
        }
        w.pairs(rows);
    }
    w.finish();
    return doc;
}

bool paintZReport(const ZReceipt& z, QPagedPaintDevice& device, bool a4) {
    auto doc = zReportDocument(z, device, a4 ? kA4WidthMm : kReceiptPaperWidthMm);
    return a4 ? paintOnA4(doc.get(), device) : paintOnRoll(doc.get(), device);
}

QString writeZReportPdf(const ZReceipt& z, const QString& path, bool a4) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return file.errorString();
    {
        QPdfWriter writer(&file);
        writer.setCreator(QStringLiteral("Zeltra Stores"));
        writer.setTitle(Messages::text("z_title").arg(z.z.number));
        if (!paintZReport(z, writer, a4)) {
            file.cancelWriting();
            return QStringLiteral("the PDF could not be written");
        }
    }
    if (!file.commit()) return file.errorString();
    return {};
}

}  // namespace zeltra
