/*
 * Reads lines and passwords from standard input and shows the progress of a long pass on standard
 * error. The password prompt wraps the plain line read in an echo-off period and lends the ending
 * signals to a handler, which finds the settings to put back in a variable both share. For
 * progress, update composes the text and chooses a minimum interval, and print decides whether it
 * is written.
 */
#include "Terminal.h"

#include <QDateTime>
#include <QTextStream>

#include <termios.h>
#include <unistd.h>
#include <csignal>
#include <cstdio>
#include <iterator>
#include <iostream>
#include <string>

namespace zeltra::cli {

bool isTerminal(int fd) {
    return ::isatty(fd) == 1;
}

QString readLineFromStdin() {
    std::string line;
    std::getline(std::cin, line);
    // Input with CRLF line ends leaves a '\r' after getline, so "abc\r\n" gives "abc". End of
    // input gives an empty string, just like an empty line.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return QString::fromStdString(line);
}

namespace {

// The terminal's settings while the echo is off, for a signal to put back.
termios echoing{};
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP};

// Ctrl-C (or any signal that ends the program) at the prompt: the terminal
// gets its echo back, then the signal does what it would have done.
extern "C" void restoreEchoAndEnd(int signal) {
    tcsetattr(0, TCSANOW, &echoing);
    if (::write(2, "\n", 1) < 0) {
        // Nothing more to do for a terminal that is gone.
    }
    // The signal stays blocked while its handler runs, so the raised one arrives on return.
    // Without the reset to the default action it would come back here.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

}  // namespace

QString readPasswordNoEcho(const QString& prompt) {
    std::fputs(prompt.toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
    termios old{};
    const bool tty = isTerminal(0) && tcgetattr(0, &old) == 0;
    struct sigaction before[std::size(kEndingSignals)];
    if (tty) {
        // Filled before the first handler is installed, because the handler reads it. The handlers
        // in turn precede the echo change, so no ending signal can leave the terminal silent.
        echoing = old;
        struct sigaction restore {};
        restore.sa_handler = restoreEchoAndEnd;
        sigemptyset(&restore.sa_mask);
        for (std::size_t i = 0; i < std::size(kEndingSignals); ++i)
            sigaction(kEndingSignals[i], &restore, &before[i]);
        termios quiet = old;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        tcsetattr(0, TCSAFLUSH, &quiet);
    }
    const QString line = readLineFromStdin();
    if (tty) {
        tcsetattr(0, TCSAFLUSH, &old);
        for (std::size_t i = 0; i < std::size(kEndingSignals); ++i)
            sigaction(kEndingSignals[i], &before[i], nullptr);
        std::fputs("\n", stderr);
    }
    return line;
}

namespace {
std::int64_t nowMs() {
    return QDateTime::currentMSecsSinceEpoch();
}
}  // namespace

ProgressLine::ProgressLine(QString label)
    : label_(std::move(label)), tty_(isTerminal(2)), startMs_(nowMs()) {}

void ProgressLine::update(const QString& step, std::int64_t rows, int stepIndex, int stepCount,
                          const QString& detail) {
    // At least 1 ms is counted, which avoids dividing by zero: 500 rows in 2000 ms give 250
    // rows/s.
    const double seconds = std::max<std::int64_t>(1, nowMs() - startMs_) / 1000.0;
    const auto rate = static_cast<std::int64_t>(rows / seconds);
    const QString shownStep =
        detail.isEmpty() ? step : QStringLiteral("%1, %2").arg(step, detail);
    QString text;
    if (tty_) {
        const int width = 20;
        // Step 3 of 8 fills 3 * 20 / 8 = 7 cells and leaves 13 dots; a step count of 0 leaves the
        // bar empty.
        const int filled = stepCount > 0 ? std::clamp(stepIndex * width / stepCount, 0, width) : 0;
        text = QStringLiteral("%1 [%2%3] %4/%5 %6  %7 rows  %8 rows/s")
                   .arg(label_, QString(filled, QLatin1Char('#')),
                        QString(width - filled, QLatin1Char('.')))
                   .arg(stepIndex)
                   .arg(stepCount)
                   .arg(shownStep)
                   .arg(rows)
                   .arg(rate);
    } else {
        text = QStringLiteral("%1: %2 (%3 rows, %4 rows/s)")
                   .arg(label_, shownStep)
                   .arg(rows)
                   .arg(rate);
    }
    const bool stepChanged = step != lastStep_;
    const bool detailChanged = detail != lastDetail_;
    lastStep_ = step;
    // A detail not shown yet stays "changed" until it is.
    if (print(text, stepChanged, tty_ ? 100 : detailChanged ? 1000 : 5000)) lastDetail_ = detail;
}

bool ProgressLine::print(const QString& text, bool force, std::int64_t minIntervalMs) {
    const auto now = nowMs();
    // A refused print leaves lastPrintMs_ alone, so the interval runs from the last text really
    // shown.
    if (!force && now - lastPrintMs_ < minIntervalMs) return false;
    if (tty_) {
        std::fprintf(stderr, "\r\033[K%s", text.toLocal8Bit().constData());
    } else {
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    }
    std::fflush(stderr);
    lastPrintMs_ = now;
    return true;
}

void ProgressLine::finish(const QString& message) {
    if (tty_) std::fprintf(stderr, "\r\033[K");
    std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
    std::fflush(stderr);
}

}  // namespace zeltra::cli
