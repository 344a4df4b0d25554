/*
 * Signs a user in and changes a password at the identity server. Each call turns its request
 * struct into JSON, posts it through HttpClient and reads the reply as a LoginResponse. Transport
 * and status failures pass through to the caller as exceptions.
 */
#include "IdentityApi.h"

#include "foundation/JsonRead.h"

namespace zeltra {

JsonValue LoginRequest::toJson() const {
    return JsonObject{{"Email", email},
                      {"Password", password},
                      {"DeviceName", deviceName},
                      {"DeviceId", deviceId}};
}

JsonValue ChangePasswordRequest::toJson() const {
    return JsonObject{{"Id", id},
                      {"OldPassword", oldPassword},
                      {"Password", password},
                      {"DeviceName", deviceName},
                      {"DeviceId", deviceId}};
}

LoginResponse LoginResponse::fromJson(const JsonValue& v) {
    const QString record = QStringLiteral("LoginResponse");
    const JsonObject& o = json::asObject(v, record);
    LoginResponse r;
    r.id = json::requireInteger(o, "Id", record);
    // A missing token becomes an empty text, so isAuthenticated, not the token, tells whether the
    // sign-in succeeded.
    r.token = json::optionalString(o, "Token", record).value_or(QString());
    r.expiresOn = json::optionalString(o, "ExpiresOn", record).value_or(QString());
    r.message = json::requireString(o, "Message", record);
    r.isAuthenticated = json::requireBool(o, "IsAuthenticated", record);
    // Read only for the check; the results are dropped, but the members remain reachable through
    // data.
    for (const char* key : {"Email", "Name", "UserSecret"}) json::optionalString(o, key, record);
    r.data = o;
    return r;
}

IdentityApiRestClient::IdentityApiRestClient(HttpSession session, QString baseUrl)
    : http_(std::move(session), std::move(baseUrl)) {}

QCoro::Task<LoginResponse> IdentityApiRestClient::login(LoginRequest request) const {
    const JsonValue answer =
        co_await http_.postJson(QString::fromLatin1("/api/Outh/Login"), request.toJson());
    co_return LoginResponse::fromJson(answer);
}

QCoro::Task<LoginResponse> IdentityApiRestClient::changePassword(
    std::optional<QString> token, ChangePasswordRequest request) const {
    HeaderList headers;
    // A nullopt token makes send() remove the header, even one set by the session, so the request
    // goes out without Authorization.
    headers.emplace_back(QString::fromLatin1("Authorization"), token);
    const JsonValue answer = co_await http_.postJson(
        QString::fromLatin1("/api/Outh/ChangePassword"), request.toJson(), headers);
    co_return LoginResponse::fromJson(answer);
}

}  // namespace zeltra
