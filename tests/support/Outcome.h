#pragma once

// Runs a task to its end in a test and keeps either its value or its error text.
// QCoro::waitFor on a task that throws never returns, so the error is caught here.

#include "foundation/Error.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>
#include <ostream>
#include <stdexcept>

// Readable texts in test failure messages.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QByteArray& b, std::ostream* os) {
    *os << '"' << b.toStdString() << '"';
}
// Texts streamed into failure messages (EXPECT_...() << text).
inline std::ostream& operator<<(std::ostream& os, const QString& s) {
    return os << s.toStdString();
}
inline std::ostream& operator<<(std::ostream& os, const QByteArray& b) {
    return os << b.toStdString();
}

namespace zeltra::test {

template <class T>
struct Outcome {
    std::optional<T> value;
    QString error;  // the error's text when value is empty
    explicit operator bool() const { return value.has_value(); }
};

template <class T>
QCoro::Task<Outcome<T>> settle(QCoro::Task<T> task) {
    Outcome<T> out;
    try {
        out.value.emplace(co_await std::move(task));
    } catch (const std::exception& e) {
        out.error = errorText(e);
    } catch (...) {
        out.error = QString::fromLatin1("an exception that is not a std::exception");
    }
    co_return out;
}

inline QCoro::Task<Outcome<bool>> settle(QCoro::Task<void> task) {
    Outcome<bool> out;
    try {
        co_await std::move(task);
        out.value = true;
    } catch (const std::exception& e) {
        out.error = errorText(e);
    }
    co_return out;
}

// Waits for the task (the event loop runs meanwhile).
template <class T>
auto finish(QCoro::Task<T> task) {
    return QCoro::waitFor(settle(std::move(task)));
}

// The error text of an operation, or "" when it succeeded.
template <class T>
QString errorOf(QCoro::Task<T> task) {
    auto out = finish(std::move(task));
    return out ? QString() : out.error;
}

// The task's value; a failed task throws std::runtime_error with its error text.
template <class T>
T must(QCoro::Task<T> task) {
    auto out = finish(std::move(task));
    if (!out) throw std::runtime_error(out.error.toStdString());
    return std::move(*out.value);
}

}  // namespace zeltra::test
