/*
 * Restores, renews and ends the single session of the process. At start the first User row becomes
 * currentUser() and fills the user and store contexts; a stored token brings the session handlers
 * and, if expired, a renewal. Sign-out runs in two halves, checks and then processing, and removes
 * those handlers before the data goes. Restoring and the processing half both take sessionLock(),
 * so neither runs in the middle of the other.
 */
#include "UtilHelper.h"

#include "api/ApiRestClient.h"
#include "db/CurrentSession.h"
#include "db/OpenDatabase.h"
#include "foundation/Connectivity.h"
#include "foundation/DeviceInfo.h"
#include "foundation/Engine.h"
#include "foundation/SessionWork.h"
#include "hub/SignalRHandler.h"
#include "foundation/Toast.h"
#include "session/SessionEvents.h"
#include "sync/UploadBloc.h"
#include "i18n/Messages.h"

#include <QLoggingCategory>

namespace zeltra {

Q_LOGGING_CATEGORY(lcShell, "zeltra.session")

namespace {
// Held by logout() from start to end; logoutChecks and logoutProcess do not touch it.
bool signingOut = false;
bool discarding = false;
// Read only while handlers are being installed, so a change does not affect handlers already in
// place.
bool uploadOnReconnect = true;
bool handlersInstalled = false;
// -1 means that no reconnect handler is registered, for example because uploadOnReconnect was off.
int reconnectKey = -1;
}  // namespace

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

// "7.3.2025" gives 7 March 2025. Parts after the third are ignored, but "7.3.2025 10:00" fails
// because its third part is no whole number, and "31.2.2025" fails as an impossible date.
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

// The token counts as expired during its expiry day: with "7.3.2025", midnight itself is still
// valid and one millisecond later is not. Text that cannot be parsed counts as not expired, so it
// triggers no renewal at start.
bool UtilHelper::tokenExpired(const QString& expiryText, const QDateTime& now) {
    const auto date = parseExpiryDate(expiryText);
    return date && now > QDateTime(*date, QTime(0, 0));
}

// The password is left out, so the user data of the context does not carry it.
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

// Secrets are cleared on a copy: the running session keeps its token in currentUser() while the
// row holds none. The database must already be open.
void UtilHelper::saveCurrentUser() {
    User stored = currentUser();
    if (!rememberSignIn()) {
        // Not remembered: the next start finds no sign-in to restore.
        stored.Password.clear();
        stored.Token.clear();
    }
    auto& dao = OpenDatabase::get().userDao();
    if (dao.findUserById(stored.Id))
        dao.updateUser(stored);
    else
        dao.insertUser(stored);
}

// Store and base object must be selected first. When no employee matches, currentEmployee() keeps
// its former value.
void UtilHelper::reloadEmployee() {
    auto store = Engine::get<IStoreContext>();
    if (auto employee = OpenDatabase::get().storeEmployeeDao().findByStoreIdAndBaseObjectId(
            store->storeId(), store->baseObjectId()))
        currentEmployee() = *employee;
}

void UtilHelper::setUploadOnReconnect(bool on) {
    uploadOnReconnect = on;
}

// Both a fresh sign-in and a restored session come here; the flag makes a second call do nothing,
// so the upload is not registered twice.
void UtilHelper::installSessionHandlers() {
    if (handlersInstalled) return;
    handlersInstalled = true;
    if (uploadOnReconnect && Engine::has<IConnectivityService>())
        reconnectKey = Engine::get<IConnectivityService>()->onChange(
            500, [](bool reachable) -> QCoro::Task<void> {
                if (!reachable) co_return;
                // The bloc belongs to this coroutine and therefore lives until the awaited upload
                // has finished.
                auto bloc = std::make_unique<UploadBloc>();
                co_await bloc->uploadData();
                bloc->dispose();
            });
    for (const auto& hook : sessionHooks())
        if (hook.install) hook.install();
}

void UtilHelper::uninstallSessionHandlers() {
    if (!handlersInstalled) return;
    handlersInstalled = false;
    if (reconnectKey >= 0 && Engine::has<IConnectivityService>())
        Engine::get<IConnectivityService>()->removeHandler(reconnectKey);
    reconnectKey = -1;
    for (const auto& hook : sessionHooks())
        if (hook.uninstall) hook.uninstall();
}

// A static inside the function is built at first use, so hooks can be added during static
// initialization whatever the order of the source files.
std::vector<UtilHelper::SessionHook>& UtilHelper::sessionHooks() {
    static std::vector<SessionHook> hooks;
    return hooks;
}

// An answer without a token empties the stored one, which the next start reads as signed out. If
// the login call throws instead, the old token stays in place.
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
    saveCurrentUser();
}

// An emptied token also blocks later attempts: after one refusal the first test reports the
// sign-in as expired without asking the identity server again.
QCoro::Task<QString> UtilHelper::renewSession() {
    if (currentUser().Email.isEmpty() || currentUser().Password.isEmpty() ||
        currentUser().Token.isEmpty())
        SessionRenewal::expired();
    co_await renewToken();
    if (currentUser().Token.isEmpty()) SessionRenewal::expired();
    co_return Engine::get<IUserContext>()->token();
}

// With the database already open, only the employee is looked up again and the hooks run; the full
// restore is for the first successful call. rememberSignIn() is set before any renewal because
// saveCurrentUser would otherwise clear the secrets in the row.
QCoro::Task<void> UtilHelper::initialize() {
    if (!SessionRenewal::installed()) SessionRenewal::install(&UtilHelper::renewSession);
    if (OpenDatabase::isOpen()) {
        try {
            reloadEmployee();
        } catch (const std::exception& e) {
            qCDebug(lcShell) << "employee not reloaded:" << e.what();
        }
    } else {
        // A sign-in typed while the session is restored (and its token
        // renewed) waits, and the other way round.
        auto session = co_await sessionLock().lock();
        // The database counts as open only once its User rows were read.
        std::shared_ptr<MyAppDatabase> db = MyAppDatabase::open();
        // If this read throws, OpenDatabase stays unset and a later initialize tries the whole
        // restore again.
        const auto users = db->userDao().findAllUsers();
        OpenDatabase::set(db);
        // A restored session is one that was remembered.
        rememberSignIn() = true;
        if (users.empty()) {
            currentUser() = blankUser(0);
            OpenDatabase::get().userDao().insertUser(currentUser());
        } else {
            currentUser() = users.front();
            // A row whose secrets cannot be read restores as signed out; the
            // user is told why and what to do, and nothing else is lost.
            if (!UserDao::unreadableSecrets().isEmpty() && currentUser().UserId != 0)
                ToastHelper::warning(Messages::text("savedSignInUnreadable")
                                         .arg(currentUser().Email, UserDao::unreadableSecrets()));
            try {
                auto userContext = Engine::get<IUserContext>();
                auto storeContext = Engine::get<IStoreContext>();
                const User& user = currentUser();
                // User id 0 marks the context as signed out, the same value logoutProcess leaves
                // behind.
                userContext->setUserId(user.Token.isEmpty() ? 0 : user.Id);
                userContext->setData(columnMap(user));
                userContext->setToken(user.Token);
                co_await storeContext->settEntity(user.EntityId, false);
                storeContext->setBaseObjectId(user.BaseobjectId);
                co_await storeContext->setStoreId(user.StoreId, true);
                // Comes after the store and base object are set, since the lookup uses both.
                reloadEmployee();
                if (!user.Token.isEmpty()) installSessionHandlers();
                // Only a stored sign-in is renewed: a row without a token
                // (signed out, or its secrets unreadable) is left as it is.
                if (!user.Token.isEmpty() &&
                    tokenExpired(user.TokenExpiryDate, QDateTime::currentDateTime()))
                    co_await renewToken();
            } catch (const std::exception& e) {
                // A failure skips the remaining restore steps, but the start goes on and the
                // clients below are still created.
                qCDebug(lcShell) << "session restore stopped:" << e.what();
            }
        }
        Constants::setApiClient(Constants::newApiClient());
        Constants::setIdentityClient(Constants::newIdentityClient());
    }
    // Runs on both paths, after the session lock has gone out of scope. Each hook has its own try,
    // so one failure does not keep the next from running.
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

bool UtilHelper::discardingPending() {
    return discarding;
}

// Stops at the first refusal, so later checks are not asked. The user's choice is passed through a
// process-wide flag because check() takes no argument; PendingUploadLogout reads it.
QCoro::Task<bool> UtilHelper::logoutChecks(bool discardPending) {
    // A running download or upload stops first: the checks upload what waits,
    // and nothing may write the tables that the sign-out is about to empty.
    co_await SessionWork::instance().stopAll();
    discarding = discardPending;
    bool allowed = true;
    try {
        for (const auto& h : sortedByOrder(Engine::all<EPostLogout>())) {
            if (!co_await h->check()) {
                allowed = false;
                break;
            }
        }
    } catch (...) {
        // Without this reset discardingPending() would go on answering true after the checks had
        // ended.
        discarding = false;
        throw;
    }
    discarding = false;
    co_return allowed;
}

QCoro::Task<void> UtilHelper::logoutProcess() {
    auto session = co_await sessionLock().lock();
    // Whatever started since the checks stops too, and nothing starts until
    // the account is gone.
    co_await SessionWork::instance().stopAll();
    // Removed before the tables are emptied, so that a returning connection cannot start an upload
    // in the middle of it.
    uninstallSessionHandlers();
    if (Engine::has<ISignalRHandler>()) Engine::get<ISignalRHandler>()->stop();
    for (const auto& h : sortedByOrder(Engine::all<EPostLogout>())) {
        try {
            co_await h->process();
        } catch (const std::exception& e) {
            // A device that could not be deregistered, for instance, does not keep the local data
            // from being emptied.
            qCDebug(lcShell) << "sign-out step failed:" << e.what();
        }
    }
    Engine::get<IUserContext>()->setUserId(0);
}

// False means either that a check refused or that another sign-out is still running. The flag is
// tested and set without a co_await between, so a second call on the same thread cannot slip in.
QCoro::Task<bool> UtilHelper::logout(bool discardPending) {
    if (signingOut) co_return false;
    signingOut = true;
    bool done = false;
    try {
        if (co_await logoutChecks(discardPending)) {
            co_await logoutProcess();
            done = true;
        }
    } catch (...) {
        // Cleared on an exception too; left set, it would make each later sign-out return false at
        // once.
        signingOut = false;
        throw;
    }
    signingOut = false;
    co_return done;
}

}  // namespace zeltra
