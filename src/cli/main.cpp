#include <QCoreApplication>
#include <QTextStream>

#include "foundation/Profile.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zeltra-sync"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ZELTRA_VERSION));
    QStringList args = app.arguments();
    zeltra::Profile::initFromArguments(args);
    QTextStream out(stdout);
    if (args.contains("--version")) {
        out << "zeltra-sync " << ZELTRA_VERSION << "\n";
        return 0;
    }
    out << "usage: zeltra-sync [--profile DIR] COMMAND\n";
    return args.contains("--help") ? 0 : 2;
}
