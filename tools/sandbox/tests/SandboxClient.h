#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <memory>

// A running zeltra-sandbox on a free port of 127.0.0.1, stopped when destroyed.
class SandboxProcess {
public:
    explicit SandboxProcess(const QStringList& args = {});
    ~SandboxProcess();

    quint16 port() const { return m_port; }
    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }
    QString api(const QString& path) const { return base() + QStringLiteral("/api/") + path; }
    QString admin(const QString& path) const { return base() + QStringLiteral("/__admin/") + path; }
    qint64 startMs() const { return m_startMs; }

private:
    std::unique_ptr<QProcess> m_process;
    quint16 m_port = 0;
    qint64 m_startMs = 0;
};

using Headers = QList<QPair<QByteArray, QByteArray>>;

struct Reply {
    int status = 0;  // 0: no HTTP answer
    QByteArray body;
    QByteArray contentType;
    QString error;  // transport error text, empty when none

    QJsonValue json() const;
    QJsonObject object() const { return json().toObject(); }
    QJsonArray array() const { return json().toArray(); }
};

// One HTTP request through QNetworkAccessManager, waited for.
Reply http(const QByteArray& method, const QString& url, const QByteArray& body = {},
           const Headers& headers = {}, int timeoutMs = 15000);
Reply get(const QString& url, const Headers& headers = {});
Reply post(const QString& url, const QJsonValue& body, const Headers& headers = {});

Headers bearer(const QString& token);

// Signs in and answers the token; fails the test when the sign-in is refused.
QString signIn(const SandboxProcess& sandbox, const QString& email, const QString& password);

// Raw bytes over one TCP connection: sends `request`, reads until the peer closes or
// `timeoutMs` passes; `closed` tells whether the peer closed the connection.
QByteArray rawExchange(quint16 port, const QByteArray& request, int timeoutMs, bool* closed);

// Checks a JSON value against a record form of the table in Shapes.h; answers the
// problems found ("Store.Latitude: expected a number"), empty when none.
QStringList checkShape(const QJsonValue& value, const QString& type, const QString& where = {});

// Keys whose numbers must be written with a fraction (3.0, not 3) anywhere in `raw`.
QStringList checkFractions(const QByteArray& raw, const QStringList& keys);

// Runs the event loop for `ms`.
void pump(int ms);
