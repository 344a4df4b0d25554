/*
 * Signs the user in and changes the password, both through the identity client. The sign-in takes
 * the session lock, sends the request, writes the answer into the user context and then runs the
 * post-login work, in that order. The password change stores a new token in the same context.
 * Failures end as a snack bar or a toast and a false result, not as an exception to the caller.
 */
#include "LoginBloc.h"

#include "api/ApiRestClient.h"
#include "db/CurrentSession.h"
#include "foundation/Engine.h"
#include "foundation/Error.h"
#include "foundation/SessionWork.h"
#include "i18n/Messages.h"
#include "foundation/Toast.h"
#include "session/SessionEvents.h"

#include <QLoggingCategory>
#include <QPointer>

namespace zeltra {

Q_LOGGING_CATEGORY(lcLogin, "zeltra.session.login")

LoginBloc::LoginBloc(QObject* parent) : Bloc(parent) {
    expose(userName_, &LoginBloc::userNameChanged);
    expose(password_, &LoginBloc::passwordChanged);
    expose(rememberMe_, &LoginBloc::rememberMeChanged);
    const auto& info = DeviceInfoUpdate::get();
    // A default that setDevice can replace before the sign-in.
    device_ = {info.deviceId, info.userAgent};
}

// busy_ belongs to this screen, while signingIn_ is static and shared by every LoginBloc, so a
// second screen cannot start a sign-in beside the first.
void LoginBloc::setBusy(bool b) {
    busy_ = b;
    signingIn_ = b;
    Q_EMIT busyChanged();
}

QCoro::Task<bool> LoginBloc::login() {
    if (signingIn_) co_return false;
    const QString email = userName_.value();
    const QString password = password_.value();
    if (email.isEmpty() || password.isEmpty()) {
        Q_EMIT snackBar(Messages::text("signInFieldsMissing"), 4000);
        co_return false;
    }
    // The screen may be left (Back) while the sign-in waits: after every wait
    // the screen is reached only through the guard.
    QPointer<LoginBloc> self(this);
    setBusy(true);
    // Built before the first wait: what is typed afterwards does not alter the request.
    const LoginRequest request{email, password, device_.deviceName, device_.deviceId};
    bool ok = false;
    try {
        // A token renewal at start or a sign-out under way finishes first.
        auto session = co_await sessionLock().lock();
        // The lock is held in its scope until the post-login work has ended, not just for this
        // request.
        const LoginResponse answer = co_await Constants::identityClient()->login(request);
        if (!self) {
            // Left before the answer came: the sign-in is dropped, nothing is written.
            signingIn_ = false;
            co_return false;
        }
        if (answer.isAuthenticated) {
            Q_EMIT snackBar(Messages::text("signInWait"), 4000);
            rememberSignIn() = rememberMe_.value();
            auto user = Engine::get<IUserContext>();
            user->setUserId(answer.id);
            user->setToken(answer.token);
            user->setData(JsonValue(answer.data).toVariant().toMap());
            Q_EMIT snackBar(Messages::text("signInSucceeded"), 4000);
            const auto postLogin = Engine::get<EPostLogin>();
            co_await postLogin->process();
            // True even if the screen was left during the post-login work; just its messages and
            // signedIn are skipped then.
            ok = true;
            if (self) {
                Q_EMIT snackBar(Messages::text("signInFinished"), 4000);
                Q_EMIT signedIn();
            }
        } else {
            Q_EMIT snackBar(answer.message, 0);
        }
    } catch (const std::exception& e) {
        // The sign-in ends where it failed; what was written before stays.
        qCDebug(lcLogin) << "sign-in stopped:" << e.what();
        if (self) Q_EMIT snackBar(errorText(e), 0);
    }
    // The static flag has to be cleared although the bloc is gone, or each later login() would
    // return false at once.
    if (self)
        setBusy(false);
    else
        signingIn_ = false;
    co_return ok;
}

// valid_ is declared after the three streams it combines, so they are already built when it
// receives them.
ChangePasswordBloc::ChangePasswordBloc(QObject* parent)
    : Bloc(parent),
      valid_([](const QString& o, const QString& n, const QString& c) { return isValid(o, n, c); },
             old_, new_, confirm_) {
    expose(old_, &ChangePasswordBloc::oldPasswordChanged);
    expose(new_, &ChangePasswordBloc::newPasswordChanged);
    expose(confirm_, &ChangePasswordBloc::confirmPasswordChanged);
    expose(valid_, &ChangePasswordBloc::submitValidChanged);
}

bool ChangePasswordBloc::isValid(const QString& oldPassword, const QString& newPassword,
                                 const QString& confirm) {
    // The length is checked on the new password: "abc12" fails with 5 characters, "abc123" passes
    // if repeated exactly. It may equal the old one.
    return !oldPassword.isEmpty() && newPassword == confirm && newPassword.size() >= 6;
}

void ChangePasswordBloc::submit() {
    if (submitValid()) changePassword();
}

// After the wait only locals are used, not the bloc, so the answer can be handled even if the
// screen has been left.
QCoro::Task<bool> ChangePasswordBloc::changePassword() {
    auto user = Engine::get<IUserContext>();
    ChangePasswordRequest request{user->userId(), old_.value(), new_.value(), QString(), QString()};
    try {
        const LoginResponse answer =
            co_await Constants::identityClient()->changePassword(user->token(), request);
        if (!answer.token.isEmpty()) {
            auto data = user->data().value_or(QVariantMap());
            // The token is kept twice, in the data map and on its own, and both must change
            // together. An answer without a token leaves the current one in use.
            data.insert(QStringLiteral("Token"), answer.token);
            user->setData(data);
            user->setToken(answer.token);
        }
        // A refused change is said as such, never as a change.
        if (!answer.isAuthenticated) {
            ToastHelper::danger(answer.message.isEmpty() ? Messages::text("passwordNotChanged")
                                                         : answer.message);
            co_return false;
        }
        ToastHelper::success(Messages::text("passwordChanged"));
        co_return true;
    } catch (const std::exception& e) {
        qCDebug(lcLogin) << "password change failed:" << e.what();
        ToastHelper::danger(errorText(e));
        co_return false;
    }
}

}  // namespace zeltra
