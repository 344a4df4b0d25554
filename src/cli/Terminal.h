#pragma once

#include <QString>

#include <cstdint>

namespace zeltra::cli {

// True when the stream is a terminal (fd 1 = stdout, 2 = stderr, 0 = stdin).
bool isTerminal(int fd);
// Reads one line from the terminal without echoing it; falls back to a plain
// line read when stdin is not a terminal.
QString readPasswordNoEcho(const QString& prompt);
// Reads the first line of standard input (for --password-stdin).
QString readLineFromStdin();

// Progress of a long pass on stderr: a bar rewritten in place on a terminal,
// plain lines otherwise (one per step change, and at most one every few seconds).
class ProgressLine {
public:
    explicit ProgressLine(QString label);
    // step: what runs now; rows: rows written so far; detail: how far the step
    // is (e.g. "3 pages"), shown after the step. A new step is always shown; a
    // new detail at most once a second when the output is not a terminal.
    void update(const QString& step, std::int64_t rows, int stepIndex, int stepCount,
                const QString& detail = {});
    void finish(const QString& message);

private:
    // Answers whether the text was printed.
    bool print(const QString& text, bool force, std::int64_t minIntervalMs);
    QString label_;
    bool tty_;
    QString lastStep_;
    QString lastDetail_;
    std::int64_t startMs_;
    std::int64_t lastPrintMs_ = 0;
};

}  // namespace zeltra::cli
