#pragma once

// zeltra-sync run by a test as a user runs it: arguments, text on its
// standard input, then its exit code and what it printed.
// Needs ZELTRA_SYNC_BIN (the target's path, a compile definition).

#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace zeltra::test {

struct CliRun {
    int exitCode = -1;  // -1 when it crashed or was killed
    QString out, err;
};

// Starts the program (not waiting): for a test that stops it on the way.
inline void startCli(QProcess& p, const QStringList& args) {
    p.setProgram(QStringLiteral(ZELTRA_SYNC_BIN));
    p.setArguments(args);
    p.start();
}

inline CliRun runCli(const QStringList& args, const QByteArray& input = {},
                     int timeoutMs = 120000) {
    QProcess p;
    startCli(p, args);
    EXPECT_TRUE(p.waitForStarted(10000));
    p.write(input);
    p.closeWriteChannel();
    EXPECT_TRUE(p.waitForFinished(timeoutMs)) << args.join(' ').toStdString();
    CliRun r;
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

}  // namespace zeltra::test
