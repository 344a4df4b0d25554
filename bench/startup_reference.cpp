// The start-up benchmark's reference: a minimal Qt Quick Controls window in
// the program's style (Material), built in the same build directory with the
// same flags and its QML compiled the same way. It logs the time from the
// process's start to its first frame on the category zeltra.startup, as the
// program does for the first frame of its restored screen, and quits.

#include "foundation/ProcessClock.h"

#include <QGuiApplication>
#include <QLoggingCategory>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>

Q_LOGGING_CATEGORY(lcStartup, "zeltra.startup")

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Material"));
    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/StartupReference/StartupReference.qml")));
    auto* window = engine.rootObjects().isEmpty()
                       ? nullptr
                       : qobject_cast<QQuickWindow*>(engine.rootObjects().constFirst());
    if (!window) return 1;
    QObject::connect(
        window, &QQuickWindow::frameSwapped, &app,
        [] {
            qCDebug(lcStartup, "first frame: %lld ms after the process started",
                    static_cast<long long>(zeltra::millisecondsSinceProcessStart()));
            QCoreApplication::quit();
        },
        Qt::SingleShotConnection);
    return app.exec();
}
