#pragma once

#include "pos/PaymentBlocs.h"
#include "pos/Receipt.h"
#include "pos/ShiftBloc.h"

#include <QtQml/qqmlregistration.h>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QWindow>

class QDialog;

namespace zeltra::app {

// The invoice screen's receipt: printed through the system print dialog or
// saved as a PDF file chosen in the system file dialog (starting from
// suggestedPdfFile); the receipt is the invoice's sale at the moment the
// screen opened. Given a shift and a Z number, it prints that Z report
// instead (on the roll, or on A4 with `a4`). One dialog is open at a time.
class ReceiptPrinter : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(zeltra::PosInvoiceViewModel* invoice READ invoice WRITE setInvoice NOTIFY invoiceChanged)
    Q_PROPERTY(QUrl pdfFolder READ pdfFolder CONSTANT)
    Q_PROPERTY(QUrl suggestedPdfFile READ suggestedPdfFile NOTIFY invoiceChanged)
    Q_PROPERTY(bool dialogOpen READ dialogOpen NOTIFY dialogOpenChanged)
    Q_PROPERTY(zeltra::ShiftBloc* shift READ shift WRITE setShift NOTIFY invoiceChanged)
    Q_PROPERTY(qint64 zNumber MEMBER zNumber_ NOTIFY invoiceChanged)
    Q_PROPERTY(bool a4 MEMBER a4_ NOTIFY invoiceChanged)

public:
    explicit ReceiptPrinter(QObject* parent = nullptr);
    ~ReceiptPrinter() override;

    PosInvoiceViewModel* invoice() const { return invoice_; }
    ShiftBloc* shift() const { return shift_; }
    void setShift(ShiftBloc* shift) {
        shift_ = shift;
        Q_EMIT invoiceChanged();
    }
    void setInvoice(PosInvoiceViewModel* invoice);

    // The documents folder (the home folder when there is none).
    static QUrl pdfFolder();
    // "invoice-<n>.pdf" in that folder; a sale without a number yet is named
    // by its time.
    QUrl suggestedPdfFile() const;
    bool dialogOpen() const { return !dialog_.isNull(); }

    // The receipt as it is printed now.
    Receipt receipt() const;
    // The Z report chosen, when one is.
    std::optional<ZReceipt> zReceipt() const;

    // Opens the system print dialog over `window`; the receipt is printed
    // when the dialog is accepted. Does nothing while a dialog is open.
    Q_INVOKABLE void print(QWindow* window);
    // Opens the system file dialog over `window` to save the receipt as a
    // PDF file (savePdf). Does nothing while a dialog is open.
    Q_INVOKABLE void choosePdfFile(QWindow* window);
    // Writes the receipt to a local file; a toast tells where, or why not.
    Q_INVOKABLE bool savePdf(const QUrl& file);

Q_SIGNALS:
    void invoiceChanged();
    void dialogOpenChanged();

private:
    // Whether the widget dialogs can open; a toast says why not.
    bool canOpenDialog(const char* what) const;
    // Shows `dialog` over `window`, deleted when it closes.
    void show(QDialog* dialog, QWindow* window);

    QPointer<PosInvoiceViewModel> invoice_;
    QDateTime issuedAt_;
    QPointer<QDialog> dialog_;
    QPointer<ShiftBloc> shift_;
    qint64 zNumber_ = 0;
    bool a4_ = false;
};

}  // namespace zeltra::app
