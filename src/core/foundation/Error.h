#pragma once

#include <QString>

#include <exception>
#include <string>

namespace zeltra {

// The one error type: carries the text a user may be shown.
class AppError : public std::exception {
public:
    explicit AppError(QString message)
        : message_(std::move(message)), utf8_(message_.toStdString()) {}
    const QString& message() const { return message_; }
    const char* what() const noexcept override { return utf8_.c_str(); }

private:
    QString message_;
    std::string utf8_;
};

// The user-facing text of any exception.
inline QString errorText(const std::exception& e) {
    if (auto* app = dynamic_cast<const AppError*>(&e)) return app->message();
    return QString::fromUtf8(e.what());
}

}  // namespace zeltra
