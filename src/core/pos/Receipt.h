#pragma once

#include "db/Shifts.h"
#include "pos/PaymentBlocs.h"

#include <QDateTime>
#include <QString>

#include <memory>
#include <vector>

class QPagedPaintDevice;
class QPaintDevice;
class QTextDocument;

namespace zeltra {

// What the printed receipt of a sale shows: the sale as the invoice screen
// has it, the moment it is for, and the reading direction of the language it
// is printed in.
struct Receipt {
    QString storeName;
    qint64 invoiceId = 0;  // 0 while the server has given the sale no number
    QDateTime issuedAt;
    QString customerName;
    std::vector<InvoiceLineRow> lines;
    double subtotal = 0.0;
    double tax = 0.0;
    double discount = 0.0;
    double total = 0.0;
    // A cash sale: what the customer handed over and what was given back.
    bool cash = false;
    double received = 0.0;
    double change = 0.0;
    CurrencyFormat currency;
    bool pending = false;  // not yet accepted by the server
    Qt::LayoutDirection direction = Qt::LeftToRight;

    // The receipt of the invoice screen's sale, in the current language.
    static Receipt of(const PosInvoiceViewModel& invoice, const QDateTime& issuedAt);
};

// The paper the receipt is laid out for: an 80 mm roll with small margins.
inline constexpr double kReceiptPaperWidthMm = 80.0;
inline constexpr double kReceiptMarginMm = 3.0;

// The receipt laid out by the text engine for `device` (its resolution turns
// the point sizes into device units), as wide as the roll less its margins.
// Its texts are the catalogue's in the current language; texts that come from
// the data (store, customer and product names) are inserted as plain text.
std::unique_ptr<QTextDocument> receiptDocument(const Receipt& receipt, QPaintDevice& device);

// Sets the device's page to the roll (80 mm wide, as long as the receipt, up
// to a metre) and paints the receipt on it. A device that refuses that size (a
// printer without custom paper) keeps its own. A receipt longer than its page
// goes on as many pages as it needs, never cut across a line. False when
// painting failed.
bool paintReceipt(const Receipt& receipt, QPagedPaintDevice& device);

// Writes the receipt as a PDF file at `path`; the file is replaced whole or
// not at all. Empty on success, else the reason.
QString writeReceiptPdf(const Receipt& receipt, const QString& path);

// What the printed Z report of a closed shift shows: the till, the shift,
// and per currency the figures at the close, the counted drawer, the
// difference and its note; then the sales the server had not taken.
struct ZReceipt {
    QString storeName;
    QString pointOfSaleName;
    ZReport z;
    std::vector<StoreCurrencyMapping> currencies;  // the store's records
    Qt::LayoutDirection direction = Qt::LeftToRight;
};

// The Z report laid out as a receipt is, for the 80 mm roll or, with
// `widthMm` 210 less margins, for A4.
std::unique_ptr<QTextDocument> zReportDocument(const ZReceipt& z, QPaintDevice& device,
                                               double widthMm = kReceiptPaperWidthMm);
// Painted and written as a receipt is (paintReceipt, writeReceiptPdf); `a4`
// lays it out on A4 pages instead of the roll.
bool paintZReport(const ZReceipt& z, QPagedPaintDevice& device, bool a4 = false);
QString writeZReportPdf(const ZReceipt& z, const QString& path, bool a4 = false);

}  // namespace zeltra
