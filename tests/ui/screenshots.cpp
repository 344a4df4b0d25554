// Pictures of the main screens, taken on the way a person signs in against
// zeltra-sandbox, downloads, filters and chooses a store, opens the drawer,
// the settings and the password change, and signs out (Walk::tour):
//
//   zeltra-ui-screenshots OUTPUT_DIR              all four: ar/en, light/dark
//   zeltra-ui-screenshots OUTPUT_DIR LANG THEME   one (LANG ar|en, THEME light|dark)
//
// Each variant runs in a process of its own (the core is set up once per
// process). The software renderer draws everything the pictures show (the
// shadows are pictures), under a virtual display (xvfb-run) or offscreen.

#include "Sandbox.h"
#include "Walkthrough.h"

#include <QtQml/qqmlextensionplugin.h>
#include <QCoro/QCoroQml>
#include <QApplication>
#include <QProcess>
#include <QQuickStyle>

Q_IMPORT_QML_PLUGIN(ZeltraPlugin)

using namespace zeltra;
using namespace zeltra::uitest;

namespace {

int capture(const QString& dir, const QString& language, bool dark) {
    test::Sandbox sandbox;
    if (!sandbox.start()) {
        std::fprintf(stderr, "zeltra-sandbox did not start\n");
        return 1;
    }
    // The demo download takes well under a second: the first product page is
    // held back so that the progress list can be seen.
    sandbox.fault(QJsonObject{{QStringLiteral("path"), QStringLiteral("/api/DownloadData/GetProducts")},
                              {QStringLiteral("delayMs"), 2500}});
    RealCore core(sandbox.base());
    Window w(language);
    if (!w.window() || !w.started()) {
        std::fprintf(stderr, "the window did not start\n");
        return 1;
    }
    // The pictures show the language asked for, as chosen in the settings.
    w.app()->changeLanguage(language);
    w.app()->chnageThemeMode(dark);
    Walk walk(w, dir, language + (dark ? QStringLiteral("-dark") : QStringLiteral("-light")));

    const bool ok = walk.tour(QStringLiteral("owner@zeltra.test"), QStringLiteral("owner123"));
    if (!ok) std::fprintf(stderr, "stopped: %s\n", qPrintable(walk.failure));
    return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);  // as the program: the print and file dialogs are widgets
    QQuickStyle::setStyle(QStringLiteral("Material"));
    QCoro::Qml::registerTypes();
    const QStringList args = app.arguments();
    const QString dir = args.size() > 1 ? args.at(1) : QStringLiteral(".");
    QDir().mkpath(dir);

    if (args.size() > 3) return capture(dir, args.at(2), args.at(3) == QLatin1String("dark"));

    int failures = 0;
    for (const char* language : {"ar", "en"})
        for (const char* theme : {"light", "dark"}) {
            QProcess variant;
            variant.setProcessChannelMode(QProcess::ForwardedChannels);
            variant.start(QCoreApplication::applicationFilePath(),
                          {dir, QLatin1String(language), QLatin1String(theme)});
            if (!variant.waitForFinished(300000) || variant.exitCode() != 0) ++failures;
        }
    return failures == 0 ? 0 : 1;
}
