#pragma once

#include "foundation/BlocState.h"

#include <QCoro/QCoroTask>

#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace zeltra {

// The progress of the download: an insertion-ordered map from a step's key to
// (done, running).
class ProgressMap {
public:
    struct Entry {
        QString key;
        bool done = false;
        bool running = false;
    };

    void set(const QString& key, bool done, bool running);
    void setRunning(const QString& key) { set(key, false, true); }
    void setDone(const QString& key) { set(key, true, false); }
    const std::vector<Entry>& entries() const { return entries_; }
    const Entry* find(const QString& key) const;
    // The key running now (the last one set running), or "".
    QString current() const;
    // [{key, done, running}, ...] for screens.
    QVariantList toVariant() const;

private:
    std::vector<Entry> entries_;
};

using StateSink = std::function<void(const BlocState&)>;

// The download pass and anything else the sync screen runs.
class ISyncProcessEvent {
public:
    virtual ~ISyncProcessEvent() = default;
    virtual std::int64_t order() const { return 0; }
    // Runs the whole pass, reporting on sink; completes with true, also after a failure.
    virtual QCoro::Task<bool> process(StateSink sink, std::shared_ptr<ProgressMap> progress) = 0;
};

// What a partial success of the download carries.
inline BlocState progressState(const ProgressMap& map) {
    return BlocPartialSuccess(map.toVariant());
}

}  // namespace zeltra
