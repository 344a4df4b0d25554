#include "AppHooks.h"
#include "CoreServices.h"
#include "MyApp.h"
#include "Navigator.h"
#include "foundation/Connectivity.h"
#include "foundation/Diagnostics.h"
#include "foundation/Engine.h"
#include "foundation/LargePages.h"
#include "foundation/ProcessClock.h"
#include "foundation/Profile.h"
#include "foundation/SecretProtector.h"
#include "i18n/Messages.h"
#include "startup/Startup.h"

#include <QtQml/qqmlextensionplugin.h>
#include <QCoro/QCoroQml>
#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QLoggingCategory>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

Q_IMPORT_QML_PLUGIN(ZeltraPlugin)

// One line at the first frame of the screen the start leads to (the store
// home page or the sign-in home page), with the time since the process
// started: what the start-up benchmark waits for. Off like every zeltra.*
// debug category; QT_LOGGING_RULES="zeltra.startup.debug=true" turns it on.
Q_LOGGING_CATEGORY(lcStartup, "zeltra.startup")

namespace {

// Calls `then` once, at the first frame drawn of the screen the start leads
// to. started() comes once the restored route is shown; it may already have
// come while the window was loaded.
template <typename Then>
void atFirstRestoredFrame(zeltra::app::MyApp* myApp, QQuickWindow* window, Then then) {
    auto restored = std::make_shared<bool>(myApp->hasStarted());
    QObject::connect(myApp, &zeltra::app::MyApp::started, window, [restored] { *restored = true; });
    // frameSwapped comes from the render thread where there is one: several
    // may be queued before the first is handled, hence the flag.
    auto done = std::make_shared<bool>(false);
    auto frames = std::make_shared<QMetaObject::Connection>();
    *frames = QObject::connect(window, &QQuickWindow::frameSwapped, window,
                               [restored, done, frames, then] {
                                   if (!*restored || *done) return;
                                   *done = true;
                                   QObject::disconnect(*frames);
                                   then();
                               });
}

void reportFirstRestoredFrame(zeltra::app::MyApp* myApp, QQuickWindow* window) {
    if (!lcStartup().isDebugEnabled() || !window) return;
    atFirstRestoredFrame(myApp, window, [] {
        qCDebug(lcStartup, "first frame of the restored screen: %lld ms after the process started",
                static_cast<long long>(zeltra::millisecondsSinceProcessStart()));
    });
}

// --quit-after-first-frame[=FILE]: the check that the window comes up on this
// display. At the first frame of the screen the start leads to, one line names
// that screen and the window's size on stdout, the frame is saved to FILE when
// given, and the program ends with 0. A window that shows nothing (one colour
// only) or no frame within kFirstFrameLimitMs ends it with 1.
constexpr int kFirstFrameLimitMs = 120000;

bool frameShowsSomething(const QImage& frame) {
    if (frame.isNull()) return false;
    const QRgb first = frame.pixel(0, 0);
    for (int y = 0; y < frame.height(); y += 4)
        for (int x = 0; x < frame.width(); x += 4)
            if (frame.pixel(x, y) != first) return true;
    return false;
}

void quitAfterFirstFrame(zeltra::app::MyApp* myApp, QQuickWindow* window,
                         const zeltra::app::Navigator* navigator, const QString& file) {
    QTimer::singleShot(kFirstFrameLimitMs, window, [] {
        std::fprintf(stderr, "zeltra-stores: no frame of the first screen within %d s\n",
                     kFirstFrameLimitMs / 1000);
        QCoreApplication::exit(1);
    });
    atFirstRestoredFrame(myApp, window, [window, navigator, file] {
        // Out of the render loop's signal, on the next turn.
        QTimer::singleShot(0, window, [window, navigator, file] {
            const QImage frame = window->grabWindow();
            if (!file.isEmpty() && !frame.save(file)) {
                std::fprintf(stderr, "zeltra-stores: cannot write %s\n", qPrintable(file));
                QCoreApplication::exit(1);
                return;
            }
            if (!frameShowsSomething(frame)) {
                std::fprintf(stderr, "zeltra-stores: the first frame shows nothing (%s)\n",
                             qPrintable(QGuiApplication::platformName()));
                QCoreApplication::exit(1);
                return;
            }
            std::printf("first frame: %s %dx%d on %s\n", qPrintable(navigator->currentRouteName()),
                        window->width(), window->height(),
                        qPrintable(QGuiApplication::platformName()));
            std::fflush(stdout);
            QCoreApplication::exit(0);
        });
    });
}

// The network watch and the first question to the server (which start the
// upload on reconnect and the hub) wait for the window's first frame; at the
// latest they start after two seconds, drawn or not.
void startMonitoringAfterFirstFrame(QQuickWindow* window) {
    auto start = [] {
        auto connectivity = zeltra::Engine::get<zeltra::IConnectivityService>();
        if (!connectivity->isMonitoring()) connectivity->startMonitoring();
    };
    QTimer::singleShot(2000, QCoreApplication::instance(), start);
    if (!window) return;
    auto once = std::make_shared<QMetaObject::Connection>();
    *once = QObject::connect(window, &QQuickWindow::frameSwapped, window, [once, start] {
        QObject::disconnect(*once);
        // Out of the render loop's signal, on the next turn.
        QTimer::singleShot(0, QCoreApplication::instance(), start);
    });
}

const char* kUsage =
    "usage: zeltra-stores [--profile DIR] [--verbose] [Qt options]\n"
    "\n"
    "The Zeltra Stores desktop client: sign in, download the stores' data, work\n"
    "offline and exchange changes with the ERP server.\n"
    "\n"
    "Options:\n"
    "  --profile DIR   keep zeltra.ini, the database and the key file in DIR; without it\n"
    "                  ~/.config/zeltra/zeltra.ini and ~/.local/share/zeltra/ (XDG) are used\n"
    "  --verbose       write diagnostic lines on stderr\n"
    "  --quit-after-first-frame[=FILE]\n"
    "                  quit once the first screen is drawn, naming it on stdout and\n"
    "                  saving the frame to FILE (PNG) when given; status 1 when no\n"
    "                  frame comes or it shows nothing: a check of the display\n"
    "  --help          show this text\n"
    "  --version       show the version\n"
    "\n"
    "Qt's own options are accepted too, e.g. -platform NAME.\n";

// --help and --version are answered before the window system is opened, so
// that both work without a display.
bool answeredWithoutWindow(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kUsage, stdout);
            return true;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("zeltra-stores %s\n", ZELTRA_VERSION);
            return true;
        }
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (answeredWithoutWindow(argc, argv)) return 0;
    zeltra::restartWithLargePages(argv);
    // A widget application: the system print dialog of the receipt is a widget.
    QApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("zeltra-stores"));
    QGuiApplication::setApplicationVersion(QStringLiteral(ZELTRA_VERSION));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Zeltra"));
    // The installed desktop entry (its name, icon and the window's grouping).
    QGuiApplication::setDesktopFileName(QStringLiteral("com.zeltra.Stores"));
    QStringList args = app.arguments();
    try {
        zeltra::Profile::initFromArguments(args);
    } catch (const std::exception& e) {
        qCritical("zeltra: %s", e.what());
        return 2;
    }
    // Diagnostic lines only with --verbose (or QT_LOGGING_RULES).
    zeltra::setDiagnostics(args.removeAll(QStringLiteral("--verbose")) > 0);
    std::optional<QString> firstFrameFile;
    for (const QString& arg : std::as_const(args)) {
        static const QString option = QStringLiteral("--quit-after-first-frame");
        if (arg == option) firstFrameFile = QString();
        else if (arg.startsWith(option + QLatin1Char('='))) firstFrameFile = arg.mid(option.size() + 1);
    }

    try {
        zeltra::SecretProtector::instance().loadKey();
    } catch (const std::exception& e) {
        qWarning("zeltra: %s", e.what());
    }
    zeltra::StartupOptions startup;
    startup.monitorAtStart = false;  // once the window is drawn, below
    zeltra::startApplicationCore(startup);
    zeltra::app::registerCoreServices();
    zeltra::app::registerAppDefaults();
    zeltra::Messages::load(zeltra::app::MyApp::startLanguage());

    QQuickStyle::setStyle(QStringLiteral("Material"));
    QCoro::Qml::registerTypes();
    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    auto* myApp = zeltra::app::MyApp::of(&engine);
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Zeltra/qml/shell/Main.qml")));
    if (engine.rootObjects().isEmpty()) return 1;
    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().constFirst());
    reportFirstRestoredFrame(myApp, window);
    if (firstFrameFile) {
        if (!window) return 1;
        quitAfterFirstFrame(myApp, window, myApp->navigator(), *firstFrameFile);
    }
    startMonitoringAfterFirstFrame(window);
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
