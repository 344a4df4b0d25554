#include "SyncBloc.h"

#include "foundation/Engine.h"

namespace zeltra {

SyncBloc::SyncBloc(QObject* parent) : Bloc(parent) {
    own(states_);
}

QCoro::Task<void> SyncBloc::download() {
    auto sink = [this](const BlocState& s) {
        last_ = s;
        states_.add(s);
        Q_EMIT stateChanged();
    };
    const QString erp = QStringLiteral("ERP");
    const auto events = sortedByOrder(Engine::all<ISyncProcessEvent>());
    for (std::size_t i = 0; i < events.size(); ++i) progress_->set(erp, false, false);
    sink(progressState(*progress_));
    for (const auto& event : events) {
        progress_->setRunning(erp);
        sink(progressState(*progress_));
        co_await event->process(sink, progress_);
        progress_->setDone(erp);
        // The pass's own last state (success or failure) stays what the screen shows.
        last_ = last_.isPartialSuccess() ? progressState(*progress_) : last_;
        Q_EMIT stateChanged();
    }
}

}  // namespace zeltra
