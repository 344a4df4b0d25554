/*
 * Backs the window's service interfaces with the session helper, the local database and the
 * settings file, and registers the QML types of Zeltra.Core. The adapters hold no state: each call
 * goes to OpenDatabase, currentUser() or the settings, so they can be registered before a database
 * is open. UpdatesRunner and SessionInfo are not looked up in the registry; QML uses them
 * directly.
 */
#include "CoreServices.h"

#include "AppHooks.h"
#include "Permissions.h"
#include "business/framework/OptionListModel.h"
#include "business/stores/StoreListBloc.h"
#include "db/CurrentSession.h"
#include "db/OpenDatabase.h"
#include "foundation/Engine.h"
#include "foundation/Profile.h"
#include "foundation/Toast.h"
#include "pos/WaitingSales.h"
#include "session/LoginBloc.h"
#include "session/ServerSetup.h"
#include "session/SessionEvents.h"
#include "session/UtilHelper.h"
#include "sync/SyncBloc.h"
#include "sync/SyncClass.h"
#include "sync/UploadBloc.h"

#include <QLoggingCategory>
#include <QQmlEngine>
#include <QSettings>
#include <QtQml>

namespace zeltra::app {

namespace {

class CoreSessionRestore : public ISessionRestore {
public:
    QCoro::Task<RestoredSession> initialize() override {
        // Must finish before currentUser() is read below, since the restore is what brings back
        // the stored user. An exception from it passes on to whoever awaits this task.
        co_await UtilHelper::initialize();
        co_return RestoredSession{currentUser().UserId, currentUser().LangId};
    }
};

class CoreSignOut : public ISignOutHook {
public:
    QCoro::Task<bool> check(bool discardPending) override {
        co_return co_await UtilHelper::logoutChecks(discardPending);
    }
    std::int64_t pendingUploads() override {
        // Gives 0 while no database is open, so the dialog can ask at any time.
        return OpenDatabase::isOpen() ? OpenDatabase::get().pendingUploads().total() : 0;
    }
    QCoro::Task<void> process() override { co_await UtilHelper::logoutProcess(); }
};

// The stores of the local database with the names of their base objects:
// the rows of the store list.
class DatabaseStoreList : public IStoreListSource {
public:
    QCoro::Task<std::vector<StoreItem>> stores() override {
        // Exceptions are not caught here: the interface lets a failed read throw, and the caller
        // deals with it.
        co_return loadStoreRows(OpenDatabase::get());
    }
};

// Granted when the downloaded permission records hold at least one row with
// the system name (one row per role is usual); refused before the database
// is open and when the look-up fails.
class DatabasePermissionAuthorizer : public IPermissionAuthorizer {
public:
    QCoro::Task<bool> authorize(QString systemName) override {
        if (!OpenDatabase::isOpen()) co_return false;
        try {
            co_return OpenDatabase::get().permissionRecordDao().hasPermissionRecord(systemName);
        } catch (const std::exception&) {
            co_return false;
        }
    }
};

// The "Fetch Update" button: the change notifications behind the loader dialog.
class UpdatesRunner : public QObject {
    Q_OBJECT
public:
    // QmlTask lets QML attach a callback with then(); it receives the same result that finished()
    // carries.
    Q_INVOKABLE QCoro::QmlTask fetch() { return run(); }

Q_SIGNALS:
    void started();
    void finished(bool ok);

private:
    // A std::exception ends as a toast and a false result instead of leaving the coroutine, so
    // that finished() still follows started() and a dialog opened on the first signal can close on
    // the second.
    QCoro::Task<bool> run() {
        Q_EMIT started();
        bool ok = true;
        try {
            co_await SyncClass::processNotifications();
        } catch (const std::exception& e) {
            ToastHelper::danger(errorText(e));
            ok = false;
        }
        Q_EMIT finished(ok);
        co_return ok;
    }
};

// Who is signed in, for the settings screen.
class SessionInfo : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString name READ name NOTIFY changed)
    Q_PROPERTY(QString email READ email NOTIFY changed)
public:
    QString name() const { return currentUser().Name; }
    QString email() const { return currentUser().Email; }
    // The getters read currentUser() afresh, but a QML binding reads them again only after
    // changed(). Call this when the signed-in user has changed, or the screen keeps the old name
    // and email.
    Q_INVOKABLE void refresh() { Q_EMIT changed(); }

Q_SIGNALS:
    void changed();
};

}  // namespace

namespace {
// The preferences in the [preferences] group of zeltra.ini.
class IniPreferences : public IPreferences {
public:
    QVariant value(const QString& key) const override {
        // A key such as "language" is looked up as "preferences/language", the entry language in
        // that group. A key never written gives an invalid QVariant, as the interface promises.
        return QSettings(Profile::current().settingsFile(), QSettings::IniFormat)
            .value(QStringLiteral("preferences/") + key);
    }
    void setValue(const QString& key, const QVariant& value) override {
        // The prefix must stay the same as in value(), or a stored choice is not found again.
        AppSettings::setValue(QStringLiteral("preferences/") + key, value);
    }
};
}  // namespace

// Registers without testing for an earlier service, unlike registerAppDefaults(), which fills only
// what is still empty. Run this one first and the defaults leave these adapters in place.
void registerCoreServices() {
    auto& r = Engine::registry();
    r.registerSingleton<IPreferences>(std::make_shared<IniPreferences>());
    r.registerSingleton<ISessionRestore>(std::make_shared<CoreSessionRestore>());
    r.registerSingleton<ISignOutHook>(std::make_shared<CoreSignOut>());
    r.registerSingleton<IStoreListSource>(std::make_shared<DatabaseStoreList>());
    r.registerSingleton<IPermissionAuthorizer>(std::make_shared<DatabasePermissionAuthorizer>());
    registerCoreQmlTypes();
}

void registerCoreQmlTypes() {
    // A repeated call stops here, so calling this directly and again through
    // registerCoreServices() registers the types once.
    static bool done = false;
    if (done) return;
    done = true;
    qRegisterMetaType<BlocState>();
    qmlRegisterType<LoginBloc>("Zeltra.Core", 1, 0, "LoginBloc");
    qmlRegisterType<ServerSetupBloc>("Zeltra.Core", 1, 0, "ServerSetupBloc");
    qmlRegisterType<ChangePasswordBloc>("Zeltra.Core", 1, 0, "ChangePasswordBloc");
    qmlRegisterType<SyncBloc>("Zeltra.Core", 1, 0, "SyncBloc");
    qmlRegisterType<UploadBloc>("Zeltra.Core", 1, 0, "UploadBloc");
    qmlRegisterType<WaitingSales>("Zeltra.Core", 1, 0, "WaitingSales");
    qmlRegisterType<UpdatesRunner>("Zeltra.Core", 1, 0, "UpdatesRunner");
    qRegisterMetaType<OptionList>();
    // Static because QML keeps a pointer to this object and not a copy; it has to outlive the
    // engine that uses it.
    static SessionInfo session;
    qmlRegisterSingletonInstance("Zeltra.Core", 1, 0, "CurrentUser", &session);
}

}  // namespace zeltra::app

#include "CoreServices.moc"
