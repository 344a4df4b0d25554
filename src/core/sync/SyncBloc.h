#pragma once

#include "foundation/Bloc.h"
#include "foundation/Streams.h"
#include "sync/Progress.h"

#include <QCoro/QCoroTask>
#include <QVariantList>

#include <memory>

namespace zeltra {

// The sync screen's state: the download's states (not replayed to new
// listeners) and its progress map.
class SyncBloc : public Bloc {
    Q_OBJECT
    Q_PROPERTY(zeltra::BlocState state READ state NOTIFY stateChanged)
    Q_PROPERTY(QVariantList progress READ progressList NOTIFY stateChanged)
public:
    explicit SyncBloc(QObject* parent = nullptr);

    BlocState state() const { return last_; }
    QVariantList progressList() const { return progress_->toVariant(); }
    PublishStream<BlocState>& states() { return states_; }
    const ProgressMap& progress() const { return *progress_; }

    QCoro::Task<void> download();
    Q_INVOKABLE void start() { download(); }

Q_SIGNALS:
    void stateChanged();

private:
    PublishStream<BlocState> states_;
    BlocState last_;
    std::shared_ptr<ProgressMap> progress_ = std::make_shared<ProgressMap>();
};

}  // namespace zeltra
