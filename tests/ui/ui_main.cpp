#include <QtQml/qqmlextensionplugin.h>
#include <QCoro/QCoroQml>
#include <QApplication>
#include <QQuickStyle>

#include <gtest/gtest.h>

Q_IMPORT_QML_PLUGIN(ZeltraPlugin)

// The window tests need the widget application and the Material style, as the program has.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Material"));
    QCoro::Qml::registerTypes();
    return RUN_ALL_TESTS();
}
