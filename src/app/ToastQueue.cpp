/*
 * Shows toast requests one at a time, as a small state machine driven by a single timer. A request
 * from the toast bus joins the queue; with nothing on show it is taken at once, otherwise the
 * timer takes it when those before it have faded. Phase, current toast and timer change together,
 * and the signals follow once the new state is in place.
 */
#include "ToastQueue.h"

#include "MyApp.h"
#include "foundation/Toast.h"

#include <QDebug>
#include <QQmlEngine>

namespace zeltra::app {

ToastQueue::ToastQueue(QObject* parent) : QObject(parent) {
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);  // a coarse timer may run 5 % late
    connect(&timer_, &QTimer::timeout, this, &ToastQueue::onTimer);
    connect(&ToastBus::instance(), &ToastBus::toastRequested, this, &ToastQueue::enqueue);
}

ToastQueue* ToastQueue::create(QQmlEngine* qml, QJSEngine*) {
    auto* q = MyApp::of(qml)->toasts();
    // Without this the QML engine would treat the singleton it gets from create() as its own and
    // delete it.
    QJSEngine::setObjectOwnership(q, QJSEngine::CppOwnership);
    return q;
}

QColor ToastQueue::colorOf(int kind) {
    switch (kind) {
        case ToastBus::Success:
            return QColor(0xFF4CAF50);  // green
        case ToastBus::Warning:
            return QColor(0xFFFF6E40);  // deep-orange accent
        default:
            return QColor(0xFFF11616);
    }
}

QColor ToastQueue::color() const {
    return colorOf(current_.kind);
}

void ToastQueue::enqueue(int kind, const QString& text) {
    if (hasScreen_ && !hasScreen_()) {
        qDebug() << "zeltra: toast dropped, no screen yet:" << text;
        return;
    }
    queue_.push_back(Toast{kind, text});
    Q_EMIT pendingChanged();
    // A toast arriving while another shows or fades waits for the timer: three asked for at once
    // take 3 x 3350 ms.
    if (phase_ == Phase::Idle) showNext();
}

void ToastQueue::success(const QString& text) {
    ToastHelper::success(text);
}
void ToastQueue::warning(const QString& text) {
    ToastHelper::warning(text);
}
void ToastQueue::danger(const QString& text) {
    ToastHelper::danger(text);
}

void ToastQueue::showNext() {
    if (queue_.empty()) {
        const bool wasShowing = phase_ != Phase::Idle;
        phase_ = Phase::Idle;
        current_ = Toast{};
        if (wasShowing) {
            Q_EMIT fadingChanged();
            Q_EMIT currentChanged();
        }
        return;
    }
    // Read before the phase changes, so that fadingChanged goes out only when fading turns from
    // true to false.
    const bool wasFading = phase_ == Phase::Fading;
    current_ = queue_.front();
    queue_.pop_front();
    phase_ = Phase::Showing;
    timer_.start(kShowMs);
    if (wasFading) Q_EMIT fadingChanged();
    Q_EMIT pendingChanged();
    Q_EMIT currentChanged();
}

void ToastQueue::onTimer() {
    if (phase_ == Phase::Showing) {
        phase_ = Phase::Fading;
        timer_.start(kFadeMs);
        Q_EMIT fadingChanged();
    } else if (phase_ == Phase::Fading) {
        showNext();
    }
}

}  // namespace zeltra::app
