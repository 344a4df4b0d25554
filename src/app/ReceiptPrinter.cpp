/*
 * Prints or saves one of two documents: a Z report when a shift and a positive Z number give one,
 * otherwise the invoice's receipt. Printing and PDF export share that choice through zReceipt()
 * and receipt(). Both dialogs open without blocking: canOpenDialog() guards them, show() records
 * the dialog in dialog_, and the work happens later in the accepted handler. Closing deletes the
 * dialog, which clears dialog_ and lets the next one open.
 */
#include "ReceiptPrinter.h"

#include "foundation/Toast.h"
#include "i18n/Messages.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QStandardPaths>
#include <QWindow>

Q_LOGGING_CATEGORY(lcReceipt, "zeltra.pos.receipt")

namespace zeltra::app {

// The time is taken once here, so receipts and file names made later by this object agree on it.
ReceiptPrinter::ReceiptPrinter(QObject* parent)
    : QObject(parent), issuedAt_(QDateTime::currentDateTime()) {}

ReceiptPrinter::~ReceiptPrinter() {
    if (dialog_) {
        // Drops the connections to this object first, so that deleting the dialog does not emit
        // dialogOpenChanged during destruction. The lambda that deletes the printer has no
        // receiver and still runs.
        dialog_->disconnect(this);
        delete dialog_;  // its printer goes with it
    }
}

void ReceiptPrinter::setInvoice(PosInvoiceViewModel* invoice) {
    if (invoice_ == invoice) return;
    // Without this, changes of the previous invoice would keep emitting invoiceChanged here.
    if (invoice_) invoice_->disconnect(this);
    invoice_ = invoice;
    // Passes the invoice's own changes on, so that bindings on suggestedPdfFile are read again,
    // for instance when the sale gets its number.
    if (invoice_)
        connect(invoice_, &PosInvoiceViewModel::changed, this, &ReceiptPrinter::invoiceChanged);
    Q_EMIT invoiceChanged();
}

Receipt ReceiptPrinter::receipt() const {
    if (invoice_) return Receipt::of(*invoice_, issuedAt_);
    // With no invoice set, or one already destroyed, the receipt is built from an empty view
    // model, so callers need no null check.
    const PosInvoiceViewModel empty;
    return Receipt::of(empty, issuedAt_);
}

std::optional<ZReceipt> ReceiptPrinter::zReceipt() const {
    if (!shift_ || zNumber_ <= 0) return std::nullopt;
    return shift_->zReceipt(zNumber_);
}

QUrl ReceiptPrinter::pdfFolder() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The platform may name a documents folder that does not exist; it is not created here.
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) folder = QDir::homePath();
    return QUrl::fromLocalFile(folder);
}

QUrl ReceiptPrinter::suggestedPdfFile() const {
    if (zNumber_ > 0)
        return QUrl::fromLocalFile(QDir(pdfFolder().toLocalFile())
                                       .filePath(QStringLiteral("z-report-%1.pdf").arg(zNumber_)));
    // Z number 7 gives "z-report-7.pdf" and invoice id 42 gives "invoice-42.pdf". An id of 0 uses
    // the issue time, so a sale at 14:05:09 ends in "-140509.pdf", the same on each call.
    const qint64 id = invoice_ ? invoice_->invoiceId() : 0;
    const QString name = id > 0 ? QStringLiteral("invoice-%1.pdf").arg(id)
                                : QStringLiteral("invoice-%1.pdf")
                                      .arg(issuedAt_.toString(QStringLiteral("yyyyMMdd-HHmmss")));
    return QUrl::fromLocalFile(QDir(pdfFolder().toLocalFile()).filePath(name));
}

bool ReceiptPrinter::canOpenDialog(const char* what) const {
    // An open dialog is refused silently, while a missing QApplication is logged and shown as a
    // toast.
    if (dialog_) return false;
    // The system dialogs are widgets: they need the widget application.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        qCWarning(lcReceipt, "no %s dialog without a QApplication", what);
        ToastHelper::danger(qstrcmp(what, "print") == 0
                                ? Messages::text("invoice_print_failed")
                                : Messages::text("invoice_pdf_failed").arg(QStringLiteral("no dialog")));
        return false;
    }
    return true;
}

void ReceiptPrinter::show(QDialog* dialog, QWindow* window) {
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::ApplicationModal);
    // QPointer is cleared before destroyed is emitted, so dialogOpen already reads false when this
    // signal arrives.
    connect(dialog, &QObject::destroyed, this, &ReceiptPrinter::dialogOpenChanged);
    dialog_ = dialog;
    if (window) {
        // windowHandle() is null until the native window exists, and the transient parent has to
        // be set before the dialog is shown.
        dialog->winId();  // creates the dialog's window so that it can be tied to ours
        if (QWindow* handle = dialog->windowHandle()) handle->setTransientParent(window);
    }
    dialog->show();
    Q_EMIT dialogOpenChanged();
}

void ReceiptPrinter::print(QWindow* window) {
    if (!canOpenDialog("print")) return;
    auto* printer = new QPrinter(QPrinter::HighResolution);
    // The document name is the suggested file name without its suffix, such as "invoice-42".
    printer->setDocName(QFileInfo(suggestedPdfFile().toLocalFile()).completeBaseName());
    if (zNumber_ > 0 && a4_)
        printer->setPageSize(QPageSize(QPageSize::A4));
    else
        printer->setPageSize(QPageSize(QSizeF(kReceiptPaperWidthMm, 200.0), QPageSize::Millimeter,
                                       QString(), QPageSize::ExactMatch));
    auto* dialog = new QPrintDialog(printer);
    // The dialog uses the printer but does not own it. Since destroyed is emitted from the QObject
    // base destructor, the printer outlives the dialog's own clean-up.
    connect(dialog, &QObject::destroyed, [printer] { delete printer; });
    // The content is read on acceptance, not when the dialog opened. The overload taking a
    // QPrinter is the one that hands over the chosen printer.
    connect(dialog, qOverload<QPrinter*>(&QPrintDialog::accepted), this, [this](QPrinter* chosen) {
        const auto z = zReceipt();
        const bool painted = z ? paintZReport(*z, *chosen, a4_) : paintReceipt(receipt(), *chosen);
        if (!painted || chosen->printerState() == QPrinter::Error) {
            qCWarning(lcReceipt, "printing the receipt on %s failed",
                      qUtf8Printable(chosen->printerName()));
            ToastHelper::danger(Messages::text("invoice_print_failed"));
        }
    });
    show(dialog, window);
}

void ReceiptPrinter::choosePdfFile(QWindow* window) {
    if (!canOpenDialog("file")) return;
    auto* dialog = new QFileDialog(nullptr, Messages::text("invoice_save_pdf"));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setNameFilter(QStringLiteral("PDF (*.pdf)"));
    // Completes a name typed without a suffix: "june" becomes "june.pdf".
    dialog->setDefaultSuffix(QStringLiteral("pdf"));
    dialog->setDirectoryUrl(pdfFolder());
    dialog->selectFile(QFileInfo(suggestedPdfFile().toLocalFile()).fileName());
    // The chosen file is read when the dialog is accepted: a widget dialog
    // without a native one behind it does not send urlSelected.
    connect(dialog, &QFileDialog::accepted, this, [this, dialog] {
        const QList<QUrl> chosen = dialog->selectedUrls();
        if (!chosen.isEmpty()) savePdf(chosen.first());
    });
    show(dialog, window);
}

bool ReceiptPrinter::savePdf(const QUrl& file) {
    // An empty reason means success; the PDF writers return their failure text in the same form,
    // so the cases share one report below.
    QString reason;
    if (!file.isLocalFile()) {
        reason = QStringLiteral("not a local file: %1").arg(file.toDisplayString());
    } else {
        const auto z = zReceipt();
        reason = z ? writeZReportPdf(*z, file.toLocalFile(), a4_)
                   : writeReceiptPdf(receipt(), file.toLocalFile());
    }
    if (!reason.isEmpty()) {
        qCWarning(lcReceipt, "the receipt PDF was not written: %s", qUtf8Printable(reason));
        ToastHelper::danger(Messages::text("invoice_pdf_failed").arg(reason));
        return false;
    }
    ToastHelper::success(
        Messages::text("invoice_pdf_saved").arg(QDir::toNativeSeparators(file.toLocalFile())));
    return true;
}

}  // namespace zeltra::app
