#include "AppHooks.h"
#include "MyApp.h"
#include "foundation/Profile.h"
#include "i18n/Messages.h"

#include <QtQml/qqmlextensionplugin.h>
#include <QCoro/QCoroQml>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>

Q_IMPORT_QML_PLUGIN(ZeltraPlugin)

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Zeltra"));
    QStringList args = app.arguments();
    zeltra::Profile::initFromArguments(args);

    zeltra::app::registerAppDefaults();
    zeltra::Messages::load(QStringLiteral("ar"));

    QQuickStyle::setStyle(QStringLiteral("Material"));
    QCoro::Qml::registerTypes();
    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    zeltra::app::MyApp::of(&engine);
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Zeltra/qml/shell/Main.qml")));
    if (engine.rootObjects().isEmpty()) return 1;
    return app.exec();
}
