#pragma once

#include "foundation/Bloc.h"
#include "foundation/DeviceInfo.h"

#include <QCoro/QCoroTask>

namespace zeltra {

// The sign-in screen's state: user name, password, "Remember Me", and the
// sign-in itself. A press while a sign-in is under way is ignored, so two
// sign-ins never write the User row at the same time.
class LoginBloc : public Bloc {
    Q_OBJECT
    Q_PROPERTY(QString userName READ userName NOTIFY userNameChanged)
    Q_PROPERTY(QString password READ password NOTIFY passwordChanged)
    Q_PROPERTY(bool rememberMe READ rememberMe NOTIFY rememberMeChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
public:
    explicit LoginBloc(QObject* parent = nullptr);

    QString userName() const { return userName_.value(); }
    QString password() const { return password_.value(); }
    bool rememberMe() const { return rememberMe_.value(); }
    bool busy() const { return busy_; }
    Q_INVOKABLE void changeUserName(const QString& v) { userName_.add(v); }
    Q_INVOKABLE void changePassword(const QString& v) { password_.add(v); }
    Q_INVOKABLE void changeRememberMe(bool v) { rememberMe_.add(v); }
    Q_INVOKABLE void setDevice(const QString& deviceId, const QString& deviceName) {
        device_ = {deviceId, deviceName};
    }

    // The whole sign-in; true when the user is signed in and set up.
    QCoro::Task<bool> login();
    Q_INVOKABLE void submit() { login(); }

    static bool isSigningIn() { return signingIn_; }

Q_SIGNALS:
    void userNameChanged();
    void passwordChanged();
    void rememberMeChanged();
    void busyChanged();
    // A snack bar text; duration in ms (0: the default).
    void snackBar(const QString& text, int durationMs);
    void signedIn();

private:
    void setBusy(bool b);
    ValueStream<QString> userName_{QString()};
    ValueStream<QString> password_{QString()};
    ValueStream<bool> rememberMe_{false};
    DeviceInfo device_;
    bool busy_ = false;
    static inline bool signingIn_ = false;
};

// The password change screen's state.
class ChangePasswordBloc : public Bloc {
    Q_OBJECT
    Q_PROPERTY(QString oldPassword READ oldPassword NOTIFY oldPasswordChanged)
    Q_PROPERTY(QString newPassword READ newPassword NOTIFY newPasswordChanged)
    Q_PROPERTY(QString confirmPassword READ confirmPassword NOTIFY confirmPasswordChanged)
    Q_PROPERTY(bool submitValid READ submitValid NOTIFY submitValidChanged)
public:
    explicit ChangePasswordBloc(QObject* parent = nullptr);

    QString oldPassword() const { return old_.value(); }
    QString newPassword() const { return new_.value(); }
    QString confirmPassword() const { return confirm_.value(); }
    bool submitValid() const { return valid_.value(); }
    Q_INVOKABLE void changeOldPassword(const QString& v) { old_.add(v); }
    Q_INVOKABLE void changeNewPassword(const QString& v) { new_.add(v); }
    Q_INVOKABLE void changeConfirmPassword(const QString& v) { confirm_.add(v); }

    static bool isValid(const QString& oldPassword, const QString& newPassword,
                        const QString& confirm);
    // Sends the change; true when the server accepted it.
    QCoro::Task<bool> changePassword();
    Q_INVOKABLE void submit();

Q_SIGNALS:
    void oldPasswordChanged();
    void newPasswordChanged();
    void confirmPasswordChanged();
    void submitValidChanged();

private:
    ValueStream<QString> old_{QString()};
    ValueStream<QString> new_{QString()};
    ValueStream<QString> confirm_{QString()};
    CombinedStream<bool> valid_;
};

}  // namespace zeltra
