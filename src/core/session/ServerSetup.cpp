#include "ServerSetup.h"

#include "api/ApiRestClient.h"
#include "api/HttpClient.h"
#include "foundation/Error.h"
#include "foundation/Profile.h"
#include "i18n/Messages.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QSettings>

#include <algorithm>

namespace zeltra {

Q_LOGGING_CATEGORY(lcServerSetup, "zeltra.session.server")

namespace {

// A check waits this long at most, whatever servers/timeoutMs says: the
// person at the screen waits for it.
constexpr int kCheckTimeoutMs = 15000;

HttpClient probeClient(const QString& base) {
    HttpSession session = HttpSession::plain();
    session.timeoutMs = std::min(session.timeoutMs, kCheckTimeoutMs);
    return HttpClient(std::move(session), base);
}

// The status a probe was answered with; 0 when the server took it (2xx).
// Transport failures (unreachable, refused certificate, plain http refused,
// time-out) are thrown with their own texts.
QCoro::Task<int> probe(QString base, QByteArray method, QString path) {
    const HttpClient http = probeClient(base);
    try {
        co_await http.send(std::move(method), std::move(path), {}, {}, std::nullopt,
                           AnswerKind::Text);
    } catch (const HttpStatusError& e) {
        co_return e.status();
    }
    co_return 200;
}

QString statusText(int status) {
    return QStringLiteral("HTTP %1").arg(status);
}

}  // namespace

bool ServerSetup::configured() {
    QSettings ini(Profile::current().settingsFile(), QSettings::IniFormat);
    return ini.contains(QStringLiteral("servers/erp"));
}

QString ServerSetup::normalized(const QString& typed) {
    QString url = typed.trimmed();
    while (url.endsWith(QLatin1Char('/'))) url.chop(1);
    if (!url.isEmpty() && !url.contains(QLatin1String("://"))) url.prepend(QLatin1String("https://"));
    return url;
}

QCoro::Task<void> ServerSetup::checkAndStore(QString erp, QString identity) {
    erp = normalized(erp);
    identity = normalized(identity);
    if (identity.isEmpty()) identity = erp;
    for (const QString& address : {erp, identity})
        if (auto problem = HttpClient::addressProblem(address, QString())) throw AppError(*problem);

    // The ERP's API refuses a request without a sign-in (401): a web server,
    // a proxy's page or another program answers otherwise.
    const int erpStatus =
        co_await probe(erp + QStringLiteral("/api"), "POST", QStringLiteral("/DownloadData/info"));
    if (erpStatus != 401)
        throw AppError(Messages::text("serverNotErp").arg(erp, statusText(erpStatus)));
    // The identity server's sign-in takes POST only: asked with GET it says
    // so (405) without anybody signing in.
    const int identityStatus =
        co_await probe(identity, "GET", QStringLiteral("/api/Outh/Login"));
    if (identityStatus != 405)
        throw AppError(Messages::text("serverNotIdentity").arg(identity, statusText(identityStatus)));

    AppSettings::setValue(QStringLiteral("servers/erp"), erp);
    AppSettings::setValue(QStringLiteral("servers/identity"), identity);
    Constants::setApiClient(Constants::newApiClient());
    Constants::setIdentityClient(Constants::newIdentityClient());
    qCDebug(lcServerSetup) << "servers stored:" << erp << identity;
}

ServerSetupBloc::ServerSetupBloc(QObject* parent) : Bloc(parent) {
    expose(erp_, &ServerSetupBloc::erpAddressChanged);
    expose(identity_, &ServerSetupBloc::identityAddressChanged);
    firstRun_ = !ServerSetup::configured();
    const AppSettings settings = AppSettings::load();
    stored_ = settings.erpBaseUrl;
    erp_.add(firstRun_ ? QString() : settings.erpBaseUrl);
    // The identity address is shown only where it differs.
    identity_.add(!firstRun_ && settings.identityBaseUrl != settings.erpBaseUrl
                      ? settings.identityBaseUrl
                      : QString());
}

void ServerSetupBloc::setError(const QString& text) {
    if (error_ == text) return;
    error_ = text;
    Q_EMIT errorChanged();
}

QCoro::Task<bool> ServerSetupBloc::save() {
    if (busy_) co_return false;
    QPointer<ServerSetupBloc> self(this);
    const QString erp = erp_.value();
    const QString identity = identity_.value();
    busy_ = true;
    Q_EMIT busyChanged();
    setError({});
    QString failure;
    try {
        if (ServerSetup::normalized(erp).isEmpty())
            throw AppError(Messages::text("serverAddressMissing"));
        co_await ServerSetup::checkAndStore(erp, identity);
    } catch (const std::exception& e) {
        failure = errorText(e);
    }
    if (!self) co_return failure.isEmpty();
    busy_ = false;
    Q_EMIT busyChanged();
    if (!failure.isEmpty()) {
        setError(failure);
        co_return false;
    }
    const AppSettings settings = AppSettings::load();
    stored_ = settings.erpBaseUrl;
    Q_EMIT storedAddressChanged();
    erp_.add(settings.erpBaseUrl);
    identity_.add(settings.identityBaseUrl != settings.erpBaseUrl ? settings.identityBaseUrl
                                                                  : QString());
    Q_EMIT saved(Messages::text("serverSaved").arg(settings.erpBaseUrl));
    co_return true;
}

}  // namespace zeltra
