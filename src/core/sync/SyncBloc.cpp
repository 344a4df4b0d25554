#include "SyncBloc.h"

#include "foundation/Engine.h"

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
}

}  // namespace zeltra
