#include "AppHooks.h"
#include "CoreServices.h"
#include "MyApp.h"
#include "foundation/Diagnostics.h"
#include "foundation/LargePages.h"
#include "foundation/Profile.h"
#include "foundation/SecretProtector.h"
#include "i18n/Messages.h"
#include "startup/Startup.h"

#include <QtQml/qqmlextensionplugin.h>
#include <QCoro/QCoroQml>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTimer>

Q_IMPORT_QML_PLUGIN(ZeltraPlugin)

int main(int argc, char** argv) {
    zeltra::restartWithLargePages(argv);
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Zeltra"));
    QStringList args = app.arguments();
    try {
        zeltra::Profile::initFromArguments(args);
    } catch (const std::exception& e) {
        qCritical("zeltra: %s", e.what());
        return 2;
    }
    // Diagnostic lines only with --verbose (or QT_LOGGING_RULES).
    zeltra::setDiagnostics(args.removeAll(QStringLiteral("--verbose")) > 0);

    try {
        zeltra::SecretProtector::instance().loadKey();
    } catch (const std::exception& e) {
        qWarning("zeltra: %s", e.what());
    }
    zeltra::startApplicationCore();
    zeltra::app::registerCoreServices();
    zeltra::app::registerAppDefaults();
    zeltra::Messages::load(QStringLiteral("ar"));

    QQuickStyle::setStyle(QStringLiteral("Material"));
    QCoro::Qml::registerTypes();
    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    zeltra::app::MyApp::of(&engine);
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Zeltra/qml/shell/Main.qml")));
    if (engine.rootObjects().isEmpty()) return 1;
    // ZELTRA_SCREENSHOT=FILE[:MS] saves a picture of the window after MS
    // milliseconds (default 6000) and quits: documentation pictures and checks.
    if (const QString shot = qEnvironmentVariable("ZELTRA_SCREENSHOT"); !shot.isEmpty()) {
        const QStringList parts = shot.split(QLatin1Char(':'));
        const int delay = parts.size() > 1 ? parts[1].toInt() : 6000;
        QTimer::singleShot(delay, &app, [&engine, file = parts[0]] {
            if (auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().constFirst()))
                window->grabWindow().save(file);
            QCoreApplication::quit();
        });
    }
    return app.exec();
}
