#include "SyncBloc.h"

#include "db/DownloadSummary.h"
#include "db/OpenDatabase.h"
#include "foundation/Engine.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QPointer>

namespace zeltra {

SyncBloc::SyncBloc(QObject* parent) : Bloc(parent) {
    own(states_);
}

QCoro::Task<void> SyncBloc::download() {
    // The screen may go while the pass runs (Back, sign-out): everything the
    // pass touches after a wait goes through the guard, and the progress map
    // is shared so that it outlives the screen.
    QPointer<SyncBloc> self(this);
    auto progress = progress_;
    auto sink = [self](const BlocState& s) {
        if (!self || self->states_.isClosed()) return;
        self->last_ = s;
        self->states_.add(s);
        Q_EMIT self->stateChanged();
    };
    QElapsedTimer clock;
    clock.start();
    const QString erp = QStringLiteral("ERP");
    const auto events = sortedByOrder(Engine::all<ISyncProcessEvent>());
    for (std::size_t i = 0; i < events.size(); ++i) progress->set(erp, false, false);
    sink(progressState(*progress));
    for (const auto& event : events) {
        progress->setRunning(erp);
        sink(progressState(*progress));
        co_await event->process(sink, progress);
        progress->setDone(erp);
        if (!self) co_return;
        // The pass's own last state (success or failure) stays what the screen shows.
        last_ = last_.isPartialSuccess() ? progressState(*progress) : last_;
        Q_EMIT stateChanged();
    }
    if (!last_.isSuccess() || !OpenDatabase::isOpen()) co_return;
    const double seconds = clock.elapsed() / 1000.0;
    std::vector<DownloadedKind> kinds;
    try {
        kinds = co_await OpenDatabase::worker().run(
            [](MyAppDatabase& db) { return downloadedKinds(db); });
    } catch (const std::exception& e) {
        qDebug() << "zeltra: download summary not read:" << e.what();
    }
    if (!self) co_return;
    QVariantList summary;
    for (const auto& k : kinds)
        summary.push_back(QVariantMap{{QStringLiteral("kind"), QString::fromLatin1(k.messageId)},
                                      {QStringLiteral("rows"), QVariant::fromValue<qint64>(k.rows)}});
    summary_ = summary;
    seconds_ = seconds;
    Q_EMIT summaryChanged();
}

}  // namespace zeltra
