#pragma once

#include <QObject>
#include <QString>

#include <optional>

namespace zeltra {

// A one-shot signal source for awaiting one event of the hub connection. Each
// gate is opened at most once, so a waiting coroutine is resumed exactly once.
class HubGate : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Opens the gate once; later calls do nothing.
    void open(const QString& result) {
        if (result_) return;
        result_ = result;
        Q_EMIT opened(result);
    }
    const std::optional<QString>& result() const { return result_; }

Q_SIGNALS:
    void opened(const QString& result);

private:
    std::optional<QString> result_;
};

}  // namespace zeltra
