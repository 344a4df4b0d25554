#include "UtilHelper.h"

#include "api/ApiRestClient.h"
#include "db/CurrentSession.h"
#include "db/OpenDatabase.h"
#include "foundation/Connectivity.h"
#include "foundation/DeviceInfo.h"
#include "foundation/Engine.h"
#include "foundation/Toast.h"
#include "session/SessionEvents.h"
#include "sync/UploadBloc.h"

#include <QLoggingCategory>

namespace zeltra {

Q_LOGGING_CATEGORY(lcShell, "zeltra.session")

namespace {
bool signingOut = false;
}

User blankUser(std::int64_t id) {
    User u;
    u.Id = id;
    u.EntityId = 1;
    u.BaseobjectId = 1;
    u.StoreId = 0;
    u.UserId = 0;
    u.LangId = 1;
    return u;
}

std::optional<QDate> UtilHelper::parseExpiryDate(const QString& text) {
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() < 3) return std::nullopt;
    int values[3];
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        values[i] = parts[i].trimmed().toInt(&ok, 10);
        if (!ok) return std::nullopt;
    }
    const QDate date(values[2], values[1], values[0]);
    if (!date.isValid()) return std::nullopt;
    return date;
}

bool UtilHelper::tokenExpired(const QString& expiryText, const QDateTime& now) {
    const auto date = parseExpiryDate(expiryText);
    return date && now > QDateTime(*date, QTime(0, 0));
}

QVariantMap UtilHelper::columnMap(const User& u) {
    return {{"Id", qint64(u.Id)},
            {"EntityId", qint64(u.EntityId)},
            {"BaseobjectId", qint64(u.BaseobjectId)},
            {"StoreId", qint64(u.StoreId)},
            {"UserId", qint64(u.UserId)},
            {"Name", u.Name},
            {"Email", u.Email},
            {"LangId", qint64(u.LangId)},
            {"Token", u.Token},
            {"TokenExpiryDate", u.TokenExpiryDate},
            {"DeviceToken", u.DeviceToken},
            {"DeviceId", qint64(u.DeviceId)}};
}

void UtilHelper::saveCurrentUser() {
    auto& dao = OpenDatabase::get().userDao();
    if (dao.findUserById(currentUser().Id))
        dao.updateUser(currentUser());
    else
        dao.insertUser(currentUser());
}

void UtilHelper::reloadEmployee() {
    auto store = Engine::get<IStoreContext>();
    if (auto employee = OpenDatabase::get().storeEmployeeDao().findByStoreIdAndBaseObjectId(
            store->storeId(), store->baseObjectId()))
        currentEmployee() = *employee;
}

void UtilHelper::installSessionHandlers() {
    static bool installed = false;
    if (installed || !Engine::has<IConnectivityService>()) return;
    installed = true;
    Engine::get<IConnectivityService>()->onChange(500, [](bool reachable) -> QCoro::Task<void> {
        if (!reachable) co_return;
        auto bloc = std::make_unique<UploadBloc>();
        co_await bloc->uploadData();
        bloc->dispose();
    });
    for (const auto& hook : sessionHooks()) hook();
}

std::vector<std::function<void()>>& UtilHelper::sessionHooks() {
    static std::vector<std::function<void()>> hooks;
    return hooks;
}

QCoro::Task<void> UtilHelper::renewToken() {
    const auto& device = DeviceInfoUpdate::get();
    LoginRequest request{currentUser().Email, currentUser().Password, device.userAgent,
                         device.deviceId};
    const LoginResponse answer = co_await Constants::identityClient()->login(request);
    if (!answer.token.isEmpty()) {
        currentUser().TokenExpiryDate = answer.expiresOn;
        currentUser().Token = answer.token;
        // The running session uses the renewed token at once.
        Engine::get<IUserContext>()->setToken(answer.token);
    } else {
        currentUser().Token = QString();
    }
    OpenDatabase::get().userDao().updateUser(currentUser());
}

QCoro::Task<QString> UtilHelper::renewSession() {
    if (currentUser().Email.isEmpty() || currentUser().Password.isEmpty() ||
        currentUser().Token.isEmpty())
        SessionRenewal::expired();
    co_await renewToken();
    if (currentUser().Token.isEmpty()) SessionRenewal::expired();
    co_return Engine::get<IUserContext>()->token();
}

QCoro::Task<void> UtilHelper::initialize() {
    if (!SessionRenewal::installed()) SessionRenewal::install(&UtilHelper::renewSession);
    if (OpenDatabase::isOpen()) {
        try {
            reloadEmployee();
        } catch (const std::exception& e) {
            qCDebug(lcShell) << "employee not reloaded:" << e.what();
        }
    } else {
        OpenDatabase::set(MyAppDatabase::open());
        const auto users = OpenDatabase::get().userDao().findAllUsers();
        if (users.empty()) {
            currentUser() = blankUser(0);
            OpenDatabase::get().userDao().insertUser(currentUser());
        } else {
            currentUser() = users.front();
            // A row whose secrets cannot be read restores as signed out; the
            // user is told why and what to do, and nothing else is lost.
            if (!UserDao::unreadableSecrets().isEmpty() && currentUser().UserId != 0)
                ToastHelper::warning(
                    QStringLiteral("The saved sign-in of %1 cannot be read, so nobody is signed "
                                   "in (%2) Sign in again; the local data is kept.")
                        .arg(currentUser().Email, UserDao::unreadableSecrets()));
            try {
                auto userContext = Engine::get<IUserContext>();
                auto storeContext = Engine::get<IStoreContext>();
                const User& user = currentUser();
                userContext->setUserId(user.Token.isEmpty() ? 0 : user.Id);
                userContext->setData(columnMap(user));
                userContext->setToken(user.Token);
                co_await storeContext->settEntity(user.EntityId, false);
                storeContext->setBaseObjectId(user.BaseobjectId);
                co_await storeContext->setStoreId(user.StoreId, true);
                reloadEmployee();
                if (!user.Token.isEmpty()) installSessionHandlers();
                // Only a stored sign-in is renewed: a row without a token
                // (signed out, or its secrets unreadable) is left as it is.
                if (!user.Token.isEmpty() &&
                    tokenExpired(user.TokenExpiryDate, QDateTime::currentDateTime()))
                    co_await renewToken();
            } catch (const std::exception& e) {
                qCDebug(lcShell) << "session restore stopped:" << e.what();
            }
        }
        Constants::setApiClient(Constants::newApiClient());
        Constants::setIdentityClient(Constants::newIdentityClient());
    }
    for (const auto& hook : regenerateHooks()) {
        try {
            co_await hook();
        } catch (const std::exception& e) {
            qCDebug(lcShell) << "hub regeneration failed:" << e.what();
        }
    }
}

std::vector<std::function<QCoro::Task<void>()>>& UtilHelper::regenerateHooks() {
    static std::vector<std::function<QCoro::Task<void>()>> hooks;
    return hooks;
}

QCoro::Task<bool> UtilHelper::logoutChecks() {
    for (const auto& h : sortedByOrder(Engine::all<EPostLogout>()))
        if (!co_await h->check()) co_return false;
    co_return true;
}

QCoro::Task<void> UtilHelper::logoutProcess() {
    for (const auto& h : sortedByOrder(Engine::all<EPostLogout>())) {
        try {
            co_await h->process();
        } catch (const std::exception& e) {
            qCDebug(lcShell) << "sign-out step failed:" << e.what();
        }
    }
    Engine::get<IUserContext>()->setUserId(0);
}

QCoro::Task<bool> UtilHelper::logout() {
    if (signingOut) co_return false;
    signingOut = true;
    bool done = false;
    try {
        if (co_await logoutChecks()) {
            co_await logoutProcess();
            done = true;
        }
    } catch (...) {
        signingOut = false;
        throw;
    }
    signingOut = false;
    co_return done;
}

}  // namespace zeltra
