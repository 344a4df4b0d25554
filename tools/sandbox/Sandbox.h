#pragma once

#include "DemoData.h"
#include "HttpServer.h"
#include "Json.h"

#include <QDateTime>
#include <QObject>
#include <QSslConfiguration>
#include <deque>
#include <map>
#include <memory>

namespace sandbox {

class Hub;

struct ServerOptions {
    DataOptions data;
    QString tokenSecret = QStringLiteral("zeltra-sandbox-demo");  // signs the tokens
    int tokenDays = 30;  // validity written into "ExpiresOn"; negative gives a past date
    int hubPingMs = 15000;
    int hubTimeoutMs = 30000;
    bool log = false;
    // https (and wss) with this certificate and key; plain http when empty.
    QSslConfiguration tls;
};

struct Session {
    QString token;      // without "Bearer "
    qint64 userId = 0;  // identity id of the user
};

struct QueuedChange {
    qint64 id = 0;
    qint64 rowId = 0;
    QString tableName;
    Json op;  // text or null
    Json data;
    QString created;
    bool delivered = false;
};

struct Device {
    qint64 id = 0;
    QString pushToken;
    qint64 userId = 0;  // ERP user id
    qint64 storeId = 0;
    Json registration;  // the body as received
    std::deque<QueuedChange> queue;
};

struct Fault {
    qint64 id = 0;
    QByteArray method;  // empty: any
    QString path;       // exact, or a prefix when it ends with '*'
    QString query;      // text the raw query must contain; empty: any
    int status = 0;     // 0: the normal status (or 200 with `body`)
    int delayMs = 0;
    std::optional<QByteArray> body;
    qint64 truncate = -1;  // bytes of the body to send before closing
    bool close = false;
    bool dropAnswer = false;  // the request is carried out, then the connection closes unanswered
    int remaining = 1;  // below 0: without end
    int fired = 0;
};

class Sandbox : public QObject {
    Q_OBJECT
public:
    explicit Sandbox(const ServerOptions& options, QObject* parent = nullptr);
    ~Sandbox() override;

    bool listen(const QHostAddress& address, quint16 port);
    quint16 port() const { return m_http.port(); }
    QString errorString() const { return m_http.errorString(); }

    // Used by the hub.
    const Session* sessionForToken(const QString& token) const;
    UserAccount* userForSession(const Session& s) { return m_data->userById(s.userId); }
    const ServerOptions& options() const { return m_options; }
    void recordHub(const QString& kind, Json entry);

private:
    HttpResponse handle(const HttpRequest& req);
    HttpResponse route(const HttpRequest& req);
    std::optional<HttpResponse> applyFault(const HttpRequest& req, HttpResponse* normal);
    void logRequest(const HttpRequest& req, const HttpResponse& resp);

    // Identity
    HttpResponse login(const HttpRequest& req);
    HttpResponse changePassword(const HttpRequest& req);
    Json loginAnswer(const UserAccount* user, const QString& message);

    // ERP
    HttpResponse erp(const HttpRequest& req, const QString& op);
    HttpResponse download(const HttpRequest& req, const QString& op, UserAccount& user);
    HttpResponse upload(const HttpRequest& req, const QString& op, UserAccount& user);
    HttpResponse sales(const HttpRequest& req, const QString& op, UserAccount& user);
    HttpResponse sync(const HttpRequest& req, const QString& op, UserAccount& user);
    HttpResponse searchBaseObjects(const HttpRequest& req);
    HttpResponse registerParty(const HttpRequest& req, const QString& op, UserAccount& user);
    HttpResponse productsPage(const HttpRequest& req, UserAccount& user);
    HttpResponse quantities(const HttpRequest& req, UserAccount& user);
    HttpResponse notifications(const HttpRequest& req, UserAccount& user);
    HttpResponse notificationReceived(const HttpRequest& req, UserAccount& user);
    StoreData* storeParam(const HttpRequest& req, UserAccount& user, HttpResponse* error);

    // Uploads: each answers the UploadResponseDto fields.
    Json uploadAnswer(qint64 id, int status, const QString& message) const;
    // The store a record names when it is one of the user's stores, else null.
    StoreData* usersStore(const UserAccount& user, qint64 storeId) const;
    // The 403 answer for a record naming a store the user may not use.
    Json notUsersStore(qint64 storeId) const;
    Json applyUpload(const QString& kind, const Json& data, UserAccount& user, QString* error);
    Json applyStore(const Json& data, UserAccount& user, QString* error);
    Json applyWarehouse(const Json& data, UserAccount& user, QString* error);
    Json applyCustomer(const Json& data, UserAccount& user, QString* error);
    Json applyVendor(const Json& data, UserAccount& user, QString* error);
    Json applyEmployee(const Json& data, UserAccount& user, QString* error);
    Json applyProduct(const Json& data, UserAccount& user, QString* error);
    Json applyPointOfSale(const Json& data, UserAccount& user, QString* error);
    Json applyInvoice(const Json& data, UserAccount& user, QString* error);
    void rememberPerson(const Json& baseObject, int kind);

    // Change queue
    int queueChange(const QString& table, qint64 rowId, const Json& op, const Json& data);
    std::optional<Json> realisticChange(const QString& table, qint64* rowId, const QString& op,
                                        int serial, QString* error);

    // Admin
    HttpResponse admin(const HttpRequest& req);
    HttpResponse adminChanges(const Json& body);
    HttpResponse adminFaults(const HttpRequest& req, const Json& body);
    Json dataSummary() const;
    void reset(const DataOptions& options);

    // Pictures, tiles, pages
    HttpResponse erpSite(const HttpRequest& req);
    HttpResponse tile(const HttpRequest& req);

    QString baseUrl(const HttpRequest& req) const;
    QString expiryText() const;
    QString newToken(qint64 userId) const;
    QString signToken(qint64 userId, qint64 generation, const QString& nonce) const;
    void record(const QString& kind, Json entry);

    ServerOptions m_options;
    std::unique_ptr<DemoData> m_data;
    HttpServer m_http;
    Hub* m_hub = nullptr;
    mutable std::map<QString, Session> m_sessions;
    qint64 m_tokenGeneration = 0;
    std::vector<Device> m_devices;
    qint64 m_nextDeviceId = 1;
    qint64 m_nextChangeId = 1;
    std::vector<Fault> m_faults;
    qint64 m_nextFaultId = 1;
    Json m_received;  // kind -> array of entries
    std::deque<Json> m_requests;
};

}  // namespace sandbox
