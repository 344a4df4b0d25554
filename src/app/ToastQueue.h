#pragma once

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QObject>
#include <QString>
#include <QTimer>

#include <deque>
#include <functional>

class QQmlEngine;
class QJSEngine;

namespace zeltra::app {

// The window's in-window toasts: every toast asked for through ToastHelper
// is queued and shown one at a time in the order asked, each for
// kShowMs, then fading out for kFadeMs before the next one appears.
class ToastQueue : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool showing READ showing NOTIFY currentChanged)
    Q_PROPERTY(bool fading READ fading NOTIFY fadingChanged)
    Q_PROPERTY(QString text READ text NOTIFY currentChanged)
    Q_PROPERTY(int kind READ kind NOTIFY currentChanged)
    Q_PROPERTY(QColor color READ color NOTIFY currentChanged)
    Q_PROPERTY(int pending READ pending NOTIFY pendingChanged)
    Q_PROPERTY(int fadeMs READ fadeMs CONSTANT)

public:
    static constexpr int kShowMs = 3000;
    static constexpr int kFadeMs = 350;

    explicit ToastQueue(QObject* parent);  // QML: create()
    static ToastQueue* create(QQmlEngine* qml, QJSEngine* js);

    // Toasts are dropped while this answers false (no screen yet).
    void setHasScreen(std::function<bool()> hasScreen) { hasScreen_ = std::move(hasScreen); }

    void enqueue(int kind, const QString& text);

    // For QML: the same path as ToastHelper from C++.
    Q_INVOKABLE void success(const QString& text);
    Q_INVOKABLE void warning(const QString& text);
    Q_INVOKABLE void danger(const QString& text);

    bool showing() const { return phase_ != Phase::Idle; }
    bool fading() const { return phase_ == Phase::Fading; }
    QString text() const { return current_.text; }
    int kind() const { return current_.kind; }
    QColor color() const;
    int pending() const { return static_cast<int>(queue_.size()); }
    int fadeMs() const { return kFadeMs; }

    static QColor colorOf(int kind);

Q_SIGNALS:
    void currentChanged();
    void fadingChanged();
    void pendingChanged();

private:
    struct Toast {
        int kind = 0;
        QString text;
    };
    enum class Phase { Idle, Showing, Fading };

    void showNext();
    void onTimer();

    std::deque<Toast> queue_;
    Toast current_;
    Phase phase_ = Phase::Idle;
    QTimer timer_;
    std::function<bool()> hasScreen_;
};

}  // namespace zeltra::app
