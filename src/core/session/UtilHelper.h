#pragma once

#include "db/Records.h"

#include <QCoro/QCoroTask>
#include <QDate>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>
#include <vector>

namespace zeltra {

// The process-wide session: restoring it at start, renewing the token,
// signing out.
class UtilHelper {
public:
    // Opens the database (once), restores the user, the session objects and
    // the clients, renews an expired token, and regenerates the hub. A failure
    // to open the database or read the User rows is thrown; every later
    // failure is swallowed.
    static QCoro::Task<void> initialize();

    // Sign-out: every EPostLogout check in order (false at the first refusal),
    // then every process in order (a failing one does not stop the others),
    // then the session's user id becomes 0. Returns false when refused.
    // A sign-out asked for while one runs is refused.
    // discardPending: the user chose to drop the rows that still wait for
    // upload; without it the sign-out uploads them first and is refused while
    // any still waits.
    static QCoro::Task<bool> logout(bool discardPending = false);
    // The two halves of the sign-out, for a window that shows a dialog between them.
    static QCoro::Task<bool> logoutChecks(bool discardPending = false);
    static QCoro::Task<void> logoutProcess();
    // True while a sign-out's checks run with the user's choice to discard.
    static bool discardingPending();

    // Writes Current_User: inserted when no row has its Id, updated otherwise.
    static void saveCurrentUser();
    // Looks up the employee of the current store and base object.
    static void reloadEmployee();
    // The upload on reconnect and the "sync_update" hub handler, installed once
    // a session exists; removed again by the sign-out.
    static void installSessionHandlers();
    static void uninstallSessionHandlers();
    // Whether a session installs the upload on reconnect (the command-line
    // client does not: each of its commands is one short, explicit step).
    static void setUploadOnReconnect(bool on);

    // "day.month.year" as a local date; nullopt unless three whole numbers.
    static std::optional<QDate> parseExpiryDate(const QString& text);
    // True when the present local time is after midnight of the expiry date.
    static bool tokenExpired(const QString& expiryText, const QDateTime& now);
    // The User row's column map (the user data of a restored session).
    static QVariantMap columnMap(const User& user);

    // Run at the end of every initialize (the hub handler regenerates its connection).
    static std::vector<std::function<QCoro::Task<void>()>>& regenerateHooks();
    // Run when the session handlers are installed, and undone when they are removed.
    struct SessionHook {
        std::function<void()> install;
        std::function<void()> uninstall;
    };
    static std::vector<SessionHook>& sessionHooks();

    // The renewal of a sign-in the ERP server refused (installed as the ERP
    // client's SessionRenewal): a sign-in with the stored e-mail and password,
    // as at start. Answers the new "Authorization" value; throws SignInExpired
    // when there is nothing to sign in with or the identity server refuses.
    static QCoro::Task<QString> renewSession();

private:
    static QCoro::Task<void> renewToken();
};

// The blank user written on first start (Id 0) and after sign-out (Id 1).
User blankUser(std::int64_t id = 1);

}  // namespace zeltra
