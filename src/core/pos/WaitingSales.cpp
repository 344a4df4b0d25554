/*
 * Mirrors the sale journal for the screens and lets the user delete a refused sale or mark one to
 * be sent again. Both changes run as jobs on the database thread and end in refreshAsync, which
 * rebuilds the list and its two counts from the journal. Errors are shown as toasts and do not
 * reach the caller.
 */
#include "pos/WaitingSales.h"

#include "db/OpenDatabase.h"
#include "db/SaleJournal.h"
#include "foundation/Error.h"
#include "foundation/Toast.h"

#include <QPointer>

namespace zeltra {

WaitingSales::WaitingSales(QObject* parent) : QObject(parent) {}

QCoro::Task<void> WaitingSales::refreshAsync() {
    QPointer<WaitingSales> self(this);
    // With no database open, the list and the counts stay as they were.
    if (!OpenDatabase::isOpen()) co_return;
    try {
        auto reading = OpenDatabase::worker().run(
            [](MyAppDatabase& db) { return SaleJournal(db).waiting(); });
        const auto list = co_await reading;
        if (!self) co_return;
        // Cleared only once the new list has arrived, so a failed reading leaves the old one in
        // place.
        waiting_ = 0;
        refused_ = 0;
        sales_.clear();
        for (const auto& sale : list) {
            ++(sale.refused ? refused_ : waiting_);
            sales_.append(QVariantMap{{QStringLiteral("clientSideGuid"), sale.clientSideGuid},
                                      {QStringLiteral("savedAtUtc"), sale.savedAtUtc},
                                      {QStringLiteral("total"), sale.total},
                                      {QStringLiteral("refused"), sale.refused},
                                      {QStringLiteral("reason"), sale.reason}});
        }
        Q_EMIT changed();
    } catch (const std::exception& e) {
        ToastHelper::danger(errorText(e));
    }
}

// The id is taken by value, as the coroutine outlives the call that started it.
QCoro::Task<void> WaitingSales::removeAsync(QString clientSideGuid) {
    QPointer<WaitingSales> self(this);
    try {
        auto removing = OpenDatabase::worker().run([clientSideGuid](MyAppDatabase& db) {
            SaleJournal journal(db);
            // The journal is asked again inside the job, because the screen's list may be old: a
            // sale no longer marked as refused is left alone.
            for (const auto& sale : journal.waiting())
                if (sale.clientSideGuid == clientSideGuid && sale.refused)
                    journal.forget(clientSideGuid);
        });
        co_await removing;
    } catch (const std::exception& e) {
        ToastHelper::danger(errorText(e));
    }
    if (self) co_await self->refreshAsync();
}

QCoro::Task<void> WaitingSales::sendAgainAsync(QString clientSideGuid) {
    QPointer<WaitingSales> self(this);
    try {
        auto marking = OpenDatabase::worker().run(
            [clientSideGuid](MyAppDatabase& db) { SaleJournal(db).sendAgain(clientSideGuid); });
        co_await marking;
    } catch (const std::exception& e) {
        ToastHelper::danger(errorText(e));
    }
    // Refreshes after a failure as well, so the screen follows the journal.
    if (self) co_await self->refreshAsync();
}

}  // namespace zeltra
