#pragma once

#include "foundation/Bloc.h"
#include "foundation/Streams.h"
#include "sync/Progress.h"

#include <QCoro/QCoroTask>
#include <QVariantList>

#include <memory>

namespace zeltra {

// The sync screen's state: the download's states (not replayed to new
// listeners), its progress map and, once it succeeded, its summary: the rows
// of each kind now on this computer ([{kind: catalogue id, rows}, ...]) and
// the seconds it took.
class SyncBloc : public Bloc {
    Q_OBJECT
    Q_PROPERTY(zeltra::BlocState state READ state NOTIFY stateChanged)
    Q_PROPERTY(QVariantList progress READ progressList NOTIFY stateChanged)
    Q_PROPERTY(QVariantList summary READ summary NOTIFY summaryChanged)
    Q_PROPERTY(double seconds READ seconds NOTIFY summaryChanged)
public:
    explicit SyncBloc(QObject* parent = nullptr);

    BlocState state() const { return last_; }
    QVariantList progressList() const { return progress_->toVariant(); }
    PublishStream<BlocState>& states() { return states_; }
    const ProgressMap& progress() const { return *progress_; }
    QVariantList summary() const { return summary_; }
    double seconds() const { return seconds_; }

    QCoro::Task<void> download();
    Q_INVOKABLE void start() { download(); }

Q_SIGNALS:
    void stateChanged();
    void summaryChanged();

private:
    PublishStream<BlocState> states_;
    BlocState last_;
    QVariantList summary_;
    double seconds_ = 0;
    std::shared_ptr<ProgressMap> progress_ = std::make_shared<ProgressMap>();
};

}  // namespace zeltra
