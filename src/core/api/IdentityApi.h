#pragma once

#include "HttpClient.h"

#include <QString>

#include <memory>
#include <optional>

namespace zeltra {

struct LoginRequest {
    QString email;
    QString password;
    QString deviceName;
    QString deviceId;
    JsonValue toJson() const;
};

struct ChangePasswordRequest {
    std::int64_t id = 0;
    QString oldPassword;
    QString password;
    QString deviceName;
    QString deviceId;
    JsonValue toJson() const;
};

struct LoginResponse {
    std::int64_t id = 0;
    QString token;
    QString expiresOn;
    QString message;
    bool isAuthenticated = false;
    JsonObject data;  // the whole answer as received

    static LoginResponse fromJson(const JsonValue& v);
};

// Client of the identity server: sign-in and password change.
class IdentityApiRestClient {
public:
    IdentityApiRestClient(HttpSession session, QString baseUrl);
    QCoro::Task<LoginResponse> login(LoginRequest request) const;
    // token is sent in "Authorization" exactly as given; null sends no such header.
    QCoro::Task<LoginResponse> changePassword(std::optional<QString> token,
                                              ChangePasswordRequest request) const;
    const HttpClient& http() const { return http_; }

private:
    HttpClient http_;
};

}  // namespace zeltra
