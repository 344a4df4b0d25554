#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>

#include "foundation/Profile.h"

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments();
    zeltra::Profile::initFromArguments(args);
    QQuickStyle::setStyle(QStringLiteral("Material"));
    QQmlApplicationEngine engine;
    engine.load(QUrl(QStringLiteral("qrc:/qml/Main.qml")));
    if (engine.rootObjects().isEmpty()) return 1;
    return app.exec();
}
