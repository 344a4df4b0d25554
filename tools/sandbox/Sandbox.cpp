/*
 * Answers the requests of a local test server and keeps what tests want to look at afterwards. A
 * request enters through handle, which sends admin paths aside, lets a matching injected fault
 * decide the answer, and otherwise asks route for the handler; logRequest then stores the outcome.
 * WebSocket upgrades take the same fault and log steps but end in the hub. Login and password
 * change check the body against a record shape, note the attempt in m_received and answer through
 * loginAnswer, which issues a signed token and files its session. sessionForToken reads those
 * sessions back, or rebuilds one from the token's own signature.
 */
#include "Sandbox.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>

#include "Hub.h"
#include "Records.h"

#include <QDate>
#include <QRandomGenerator>
#include <QTextStream>

namespace sandbox {

namespace {

// Bounds the memory a long run takes: logRequest drops the oldest entries beyond this count.
constexpr size_t kMaxLoggedRequests = 2000;

// The scheme is matched without regard to case, and 7 is the length of "Bearer " with its space,
// so "bearer  abc" gives "abc". A missing header, another scheme or a bare "Bearer" gives an empty
// string, for which sessionForToken answers null.
QString bearerToken(const HttpRequest& req) {
    const QString auth = QString::fromUtf8(req.header("authorization")).trimmed();
    if (auth.startsWith(QLatin1String("Bearer "), Qt::CaseInsensitive))
        return auth.mid(7).trimmed();
    return {};
}

HttpResponse jsonResponse(const Json& value, int status = 200) {
    return HttpResponse::json(value.dump(), status);
}

}  // namespace

// m_received has to start as an object, because record looks up and sets its lists by key. The hub
// gets this object as its QObject parent and must exist before the upgrade handler runs, which
// calls it through m_hub.
Sandbox::Sandbox(const ServerOptions& options, QObject* parent)
    : QObject(parent),
      m_options(options),
      m_data(std::make_unique<DemoData>(options.data)),
      m_received(Json::object()) {
    m_hub = new Hub(this, this);
    m_http.setHandler([this](const HttpRequest& req) { return handle(req); });
    m_http.setUpgradeHandler(
        [this](const HttpRequest& req, QTcpSocket* socket) -> std::optional<HttpResponse> {
            // A fault that matches answers in place of the handshake, so the hub never sees the
            // socket.
            if (std::optional<HttpResponse> f = applyFault(req, nullptr)) {
                logRequest(req, *f);
                return f;
            }
            // No value means the hub took the connection; the log then needs a made-up 101 answer,
            // since there is no response object to report.
            std::optional<HttpResponse> refusal = m_hub->upgrade(req, socket);
            logRequest(req, refusal ? *refusal : HttpResponse::text({}, 101));
            return refusal;
        });
}

Sandbox::~Sandbox() = default;

// TLS has to be set before the port opens. A null configuration is the mark for plain http, and
// baseUrl tests the same mark to choose its scheme.
bool Sandbox::listen(const QHostAddress& address, quint16 port) {
    if (!m_options.tls.isNull()) m_http.setTls(m_options.tls);
    return m_http.listen(address, port);
}

// Tokens are signed ("<user>.<generation>.<nonce>.<signature>") so that a
// restarted sandbox still accepts the tokens it issued before: a client that
// restores its session after a restart keeps working, as with a real server.
// Revoking tokens moves to the next generation.
QString Sandbox::signToken(qint64 userId, qint64 generation, const QString& nonce) const {
    const QByteArray text =
        QStringLiteral("%1.%2.%3").arg(userId).arg(generation).arg(nonce).toUtf8();
    // The signature covers the first three parts exactly as they are sent. Base64url has no dot in
    // its alphabet, so neither the nonce nor the signature can add a part, and splitting a token
    // at the dots gives exactly four.
    const QByteArray sig = QMessageAuthenticationCode::hash(text, m_options.tokenSecret.toUtf8(),
                                                            QCryptographicHash::Sha256);
    return QString::fromLatin1(text) + QLatin1Char('.') +
           QString::fromLatin1(
               sig.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// The 16 random bytes make two tokens of the same user differ, even when they are issued in the
// same moment.
QString Sandbox::newToken(qint64 userId) const {
    QByteArray bytes(16, Qt::Uninitialized);
    QRandomGenerator::system()->generate(bytes.begin(), bytes.end());
    const QString nonce = QString::fromLatin1(
        bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    return signToken(userId, m_tokenGeneration, nonce);
}

// Day, month and year without leading zeros, so the fifth of March begins "5.3.". The text is only
// told to the client: sessionForToken does not look at it, and a negative tokenDays lets a client
// meet an expired date while its token still works here.
QString Sandbox::expiryText() const {
    const QDate d = QDate::currentDate().addDays(m_options.tokenDays);
    return QStringLiteral("%1.%2.%3").arg(d.day()).arg(d.month()).arg(d.year());
}

// Uses the name the client itself called, so that links built from it lead back over the same
// address. Only a request without a Host header falls back to the loopback address and the real
// port.
QString Sandbox::baseUrl(const HttpRequest& req) const {
    QString host = QString::fromUtf8(req.header("host"));
    if (host.isEmpty()) host = QStringLiteral("127.0.0.1:%1").arg(port());
    return (m_options.tls.isNull() ? QStringLiteral("http://") : QStringLiteral("https://")) + host;
}

// The pointer leads into m_sessions, a std::map, so it stays valid while other sessions are added
// and ends when its entry is removed. The map is mutable because this const lookup files the
// sessions it rebuilds.
const Session* Sandbox::sessionForToken(const QString& token) const {
    auto it = m_sessions.find(token);
    // A hit skips the generation and signature checks below. Revoking tokens therefore takes both
    // a higher generation and the removal of the entries held here.
    if (it != m_sessions.end()) return &it->second;
    // A token signed by an earlier run of the sandbox with the same secret.
    const QStringList parts = token.split(QLatin1Char('.'));
    if (parts.size() != 4) return nullptr;
    bool okUser = false, okGeneration = false;
    const qint64 userId = parts[0].toLongLong(&okUser);
    const qint64 generation = parts[1].toLongLong(&okGeneration);
    if (!okUser || !okGeneration || generation != m_tokenGeneration || !m_data->userById(userId))
        return nullptr;
    // Signs the parts again and compares the whole token, not just the signature. That also
    // refuses other spellings of the same number: "07" parses as 7, is signed again as "7", and no
    // longer matches.
    if (signToken(userId, generation, parts[2]) != token) return nullptr;
    return &(m_sessions[token] = Session{token, userId});
}

// Appends to the list of this kind, making the list on first use. The second find is needed
// because the first gave null and set does not hand back the stored array here. The time is added
// to the entry last, in UTC, and replaces nothing the callers in this file set.
void Sandbox::record(const QString& kind, Json entry) {
    Json* list = m_received.find(kind);
    if (!list) {
        m_received.set(kind, Json::array());
        list = m_received.find(kind);
    }
    entry.set(QStringLiteral("at"), QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs));
    list->push(std::move(entry));
}

void Sandbox::recordHub(const QString& kind, Json entry) {
    record(kind, std::move(entry));
}

void Sandbox::logRequest(const HttpRequest& req, const HttpResponse& resp) {
    Json entry = Json::object();
    entry.set(QStringLiteral("method"), QString::fromLatin1(req.method));
    entry.set(QStringLiteral("path"), req.path);
    entry.set(QStringLiteral("query"), QString::fromUtf8(req.rawQuery));
    // Status 0 stands for a connection closed without an answer, which has no HTTP status of its
    // own.
    entry.set(QStringLiteral("status"), resp.closeWithoutAnswer ? 0 : resp.status);
    const QString token = bearerToken(req);
    entry.set(QStringLiteral("authorized"), !token.isEmpty() && sessionForToken(token));
    if (const Session* s = sessionForToken(token)) {
        if (const UserAccount* u = m_data->userById(s->userId))
            entry.set(QStringLiteral("user"), u->email);
    }
    if (req.hasHeader("cookie"))
        entry.set(QStringLiteral("cookie"), QString::fromUtf8(req.header("cookie")));
    const QString entity = req.cookie(QStringLiteral(".Zeltra.MyEntity"));
    const QString store = req.cookie(QStringLiteral(".Zeltra.MyStore"));
    // A cookie that was not sent is stored as JSON null, one sent with an empty value as an empty
    // text, so a test can tell the two apart.
    entry.set(QStringLiteral("entityCookie"), entity.isNull() ? Json() : Json(entity));
    entry.set(QStringLiteral("storeCookie"), store.isNull() ? Json() : Json(store));
    for (const char* h : {"user-agent", "push_token", "sync_device_id", "content-type"}) {
        if (req.hasHeader(h)) entry.set(QString::fromLatin1(h), QString::fromUtf8(req.header(h)));
    }
    m_requests.push_back(std::move(entry));
    while (m_requests.size() > kMaxLoggedRequests) m_requests.pop_front();
    if (m_options.log) {
        QTextStream err(stderr);
        err << req.method << ' ' << req.target << " -> " << resp.status << '\n';
    }
}

// Looks for the first fault in list order whose method, path and query all fit, and answers its
// response; no value means the request goes on as normal. `normal` is an answer already made, or
// null when the request has not been carried out yet.
std::optional<HttpResponse> Sandbox::applyFault(const HttpRequest& req, HttpResponse* normal) {
    for (auto it = m_faults.begin(); it != m_faults.end(); ++it) {
        Fault& f = *it;
        // A used-up fault stays in the list with its fired count but no longer matches, so a later
        // fault for the same path gets its turn.
        if (f.remaining == 0) continue;
        if (!f.method.isEmpty() && f.method.compare(req.method, Qt::CaseInsensitive) != 0) continue;
        if (f.path.endsWith(QLatin1Char('*'))) {
            if (!req.path.startsWith(f.path.chopped(1))) continue;
        } else if (!f.path.isEmpty() && f.path != req.path) {
            continue;
        }
        // A plain substring test: "page=2" also fits a query with "page=20".
        if (!f.query.isEmpty() && !QString::fromUtf8(req.rawQuery).contains(f.query)) continue;
        // A count below zero is left alone, which is what makes such a fault endless.
        if (f.remaining > 0) --f.remaining;
        ++f.fired;
        HttpResponse r;
        if (f.dropAnswer) {
            // The request still has to take effect before the connection closes, so it is routed
            // for its side effects and the answer is thrown away.
            if (!normal) route(req);
            r.closeWithoutAnswer = true;
        } else if (f.close) {
            r.closeWithoutAnswer = true;
        } else if (f.status != 0 || f.body) {
            r.status = f.status != 0 ? f.status : 200;
            r.body = f.body ? *f.body
                            : HttpResponse::error(r.status, QStringLiteral("Injected fault")).body;
        } else if (normal) {
            r = *normal;
        } else {
            // Delay or truncation of an answer that is not made yet: the caller makes it.
            r = route(req);
        }
        r.delayMs = f.delayMs;
        // -2 cuts the body in half, so 101 bytes send 50; -1 leaves it whole. Other values are
        // capped at the body size: 500 on a body of 200 bytes gives 200.
        if (f.truncate == -2)
            r.truncateAt = r.body.size() / 2;
        else if (f.truncate >= 0)
            r.truncateAt = std::min<qint64>(f.truncate, r.body.size());
        return r;
    }
    return std::nullopt;
}

HttpResponse Sandbox::handle(const HttpRequest& req) {
    // Admin requests branch off before faults and logging. A fault on "*" thus cannot block the
    // calls that manage faults, and the request log holds client traffic only.
    if (req.path == QLatin1String("/__admin") || req.path.startsWith(QLatin1String("/__admin/"))) {
        if (!req.peer.isLoopback())
            return HttpResponse::error(403,
                                       QStringLiteral("The admin API answers local clients only"));
        return admin(req);
    }
    HttpResponse resp;
    if (std::optional<HttpResponse> f = applyFault(req, nullptr))
        resp = *f;
    else
        resp = route(req);
    logRequest(req, resp);
    return resp;
}

// The order counts: the two identity paths also start with "/api/" and would otherwise land in
// erp. That handler gets the path without its first five characters, so "/api/A/B" arrives as
// "A/B". Paths are compared with case.
HttpResponse Sandbox::route(const HttpRequest& req) {
    const QString& path = req.path;
    if (path == QLatin1String("/api/Outh/Login")) {
        if (req.method != "POST") return HttpResponse::error(405, QStringLiteral("Use POST"));
        return login(req);
    }
    if (path == QLatin1String("/api/Outh/ChangePassword")) {
        if (req.method != "POST") return HttpResponse::error(405, QStringLiteral("Use POST"));
        return changePassword(req);
    }
    if (path.startsWith(QLatin1String("/api/"))) return erp(req, path.mid(5));
    if (path == QLatin1String("/ERP") || path.startsWith(QLatin1String("/ERP/")) ||
        path == QLatin1String("/erp") || path == QLatin1String("/erp/"))
        return erpSite(req);
    if (path.startsWith(QLatin1String("/tiles/"))) return tile(req);
    if (path == QLatin1String("/notificationHub/negotiate")) return m_hub->negotiate(req);
    if (path == QLatin1String("/notificationHub"))
        return HttpResponse::error(400, QStringLiteral("This hub speaks WebSockets only"));
    if (path == QLatin1String("/"))
        return HttpResponse::text("Zeltra sandbox: identity server, ERP server and hub\n", 200);
    return HttpResponse::error(404, QStringLiteral("No such path: %1").arg(path));
}

// ---------------------------------------------------------------- identity

Json Sandbox::loginAnswer(const UserAccount* user, const QString& message) {
    if (!user) {
        return Json(Json::Object{{"Id", 0},
                                 {"Token", Json()},
                                 {"ExpiresOn", Json()},
                                 {"ExpiresDate", Json()},
                                 {"Message", message},
                                 {"IsAuthenticated", false},
                                 {"Email", Json()},
                                 {"Name", Json()},
                                 {"UserSecret", Json()}});
    }
    const QString token = newToken(user->id);
    m_sessions[token] = Session{token, user->id};
    const QString expiry = expiryText();
    return Json(Json::Object{{"Id", user->id},
                             {"Token", token},
                             {"ExpiresOn", expiry},
                             {"ExpiresDate", expiry},
                             {"Message", message},
                             {"IsAuthenticated", true},
                             {"Email", user->email},
                             {"Name", user->name},
                             {"UserSecret", user->secret}});
}

// A malformed body gets a 400, but wrong credentials get a 200 whose IsAuthenticated is false, so
// a client has to read the body. Either the password or the account's secret is accepted, and an
// empty password is refused before any comparison.
HttpResponse Sandbox::login(const HttpRequest& req) {
    QString error;
    const std::optional<Json> body = Json::parse(req.body, &error);
    if (!body) return HttpResponse::error(400, error);
    const Json request = checkRecord(*body, records::LoginRequest, QStringLiteral("body"), &error);
    if (request.isNull()) return HttpResponse::error(400, error);

    const QString email = request.value(u"Email").toString();
    const QString password = request.value(u"Password").toString();
    UserAccount* user = m_data->userByEmail(email);
    const bool accepted =
        user && !password.isEmpty() && (password == user->password || password == user->secret);
    // The password itself is never recorded.
    record(QStringLiteral("logins"), Json(Json::Object{{"Email", email},
                                                       {"DeviceName", request.value(u"DeviceName")},
                                                       {"DeviceId", request.value(u"DeviceId")},
                                                       {"accepted", accepted}}));
    if (!accepted)
        return jsonResponse(loginAnswer(nullptr, QStringLiteral("Invalid email or password")));
    return jsonResponse(loginAnswer(user, QStringLiteral("Login successful")));
}

HttpResponse Sandbox::changePassword(const HttpRequest& req) {
    const Session* session = sessionForToken(bearerToken(req));
    if (!session) {
        HttpResponse r = HttpResponse::text({}, 401, {});
        r.headers.append(qMakePair(QByteArray("WWW-Authenticate"), QByteArray("Bearer")));
        return r;
    }
    QString error;
    const std::optional<Json> body = Json::parse(req.body, &error);
    if (!body) return HttpResponse::error(400, error);
    const Json request =
        checkRecord(*body, records::ChangePasswordRequest, QStringLiteral("body"), &error);
    if (request.isNull()) return HttpResponse::error(400, error);

    UserAccount* user = m_data->userById(session->userId);
    const qint64 id = request.value(u"Id").toInt();
    const QString oldPassword = request.value(u"OldPassword").toString();
    const QString newPassword = request.value(u"Password").toString();
    QString refusal;
    // The first reason that applies is the one reported. The null test has to lead, as the later
    // conditions read from user.
    if (!user || id != user->id)
        refusal = QStringLiteral("The user id does not match the signed-in user");
    else if (oldPassword != user->password && oldPassword != user->secret)
        refusal = QStringLiteral("The old password is incorrect");
    else if (newPassword.size() < 6)
        refusal = QStringLiteral("The new password must have at least 6 characters");
    // Recorded before the outcome is acted on, so refused attempts show up too, with their reason
    // and without either password.
    record(QStringLiteral("passwordChanges"),
           Json(Json::Object{{"Id", id},
                             {"DeviceName", request.value(u"DeviceName")},
                             {"DeviceId", request.value(u"DeviceId")},
                             {"accepted", refusal.isEmpty()},
                             {"message", refusal}}));
    if (!refusal.isEmpty()) return jsonResponse(loginAnswer(nullptr, refusal));
    // Changes the account in m_data, so the next login compares with the new password. The answer
    // then carries a fresh token, as after a login.
    user->password = newPassword;
    return jsonResponse(loginAnswer(user, QStringLiteral("The password has been changed")));
}

}  // namespace sandbox
