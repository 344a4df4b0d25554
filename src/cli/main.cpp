// zeltra-sync: the command-line client on the same core objects as the app.
#include "Commands.h"
#include "foundation/LargePages.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QTimer>

int main(int argc, char** argv) {
    zeltra::restartWithLargePages(argv);
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zeltra-sync"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ZELTRA_VERSION));
    QStringList args = app.arguments();
    args.removeFirst();
    int exitCode = 0;
    // Started from the event loop so that exit() always finds it running.
    QTimer::singleShot(0, &app, [&] {
        QCoro::connect(zeltra::cli::run(args), &app, [&](int code) {
            exitCode = code;
            QCoreApplication::exit(code);
        });
    });
    app.exec();
    return exitCode;
}
