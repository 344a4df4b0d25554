#pragma once

#include "foundation/Bloc.h"

#include <QCoro/QCoroTask>
#include <QString>

namespace zeltra {

// The servers this installation talks to: the ERP server and, where it is
// another, the identity server (servers/erp and servers/identity of
// zeltra.ini). A new address is checked before it is stored: it is a web
// address, the network policy allows it (https, or plain http only on this
// machine or where servers/allowPlainHttp allows it), the server answers,
// and it answers as that server does (the ERP refuses its API without a
// sign-in; the identity server's sign-in takes POST only).
class ServerSetup {
public:
    // Whether zeltra.ini names the ERP server (false at first run).
    static bool configured();

    // The address as typed, made whole: blanks and trailing slashes go, and
    // an address without a scheme is taken as https://.
    static QString normalized(const QString& typed);

    // Checks both addresses (an empty identity address: the ERP's) and
    // stores them; throws AppError with the text for the user otherwise,
    // storing nothing. The program's clients use the new addresses at once.
    static QCoro::Task<void> checkAndStore(QString erp, QString identity);
};

// The sign-in screen's "Server" entry.
class ServerSetupBloc : public Bloc {
    Q_OBJECT
    Q_PROPERTY(QString erpAddress READ erpAddress NOTIFY erpAddressChanged)
    Q_PROPERTY(QString identityAddress READ identityAddress NOTIFY identityAddressChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)
    // The ERP address in use (stored, or the default), whatever is typed.
    Q_PROPERTY(QString storedAddress READ storedAddress NOTIFY storedAddressChanged)
    // zeltra.ini names no server yet: the entry opens by itself.
    Q_PROPERTY(bool firstRun READ firstRun CONSTANT)
public:
    explicit ServerSetupBloc(QObject* parent = nullptr);

    QString erpAddress() const { return erp_.value(); }
    QString identityAddress() const { return identity_.value(); }
    bool busy() const { return busy_; }
    QString error() const { return error_; }
    bool firstRun() const { return firstRun_; }
    QString storedAddress() const { return stored_; }
    Q_INVOKABLE void changeErpAddress(const QString& v) { erp_.add(v); }
    Q_INVOKABLE void changeIdentityAddress(const QString& v) { identity_.add(v); }

    // Checks and stores; true when stored.
    QCoro::Task<bool> save();
    Q_INVOKABLE void submit() { save(); }

Q_SIGNALS:
    void erpAddressChanged();
    void identityAddressChanged();
    void busyChanged();
    void errorChanged();
    void storedAddressChanged();
    // Stored: the text that says so.
    void saved(const QString& text);

private:
    void setError(const QString& text);
    ValueStream<QString> erp_{QString()};
    ValueStream<QString> identity_{QString()};
    bool busy_ = false;
    bool firstRun_ = false;
    QString error_;
    QString stored_;
};

}  // namespace zeltra
