#pragma once

// The core as the program runs it, against one zeltra-sandbox per test binary:
// a profile folder whose zeltra.ini points both servers at the sandbox, the six
// start-up modules registered once, the session restored once. Tests sign in,
// download, upload and sign out through the same objects as the screens.
//
//   ZELTRA_SYNC_WORLD("--stores", "2");   // once per test file
//   SyncWorld& w = SyncWorld::get();

#include "Outcome.h"
#include "Sandbox.h"

#include "api/ApiRestClient.h"
#include "db/CurrentSession.h"
#include "db/OpenDatabase.h"
#include "foundation/Connectivity.h"
#include "foundation/Diagnostics.h"
#include "foundation/Engine.h"
#include "foundation/Profile.h"
#include "foundation/Toast.h"
#include "session/LoginBloc.h"
#include "session/UtilHelper.h"
#include "startup/Startup.h"
#include "sync/SyncProcessEvent.h"
#include "sync/UploadBloc.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>


namespace zeltra::test {

// Runs a task without a value to its end; its error is thrown as std::runtime_error.
inline void complete(QCoro::Task<void> task) {
    const auto out = finish(std::move(task));
    if (!out) throw std::runtime_error(out.error.toStdString());
}

// What one download pass reported.
struct DownloadRun {
    std::vector<BlocState> states;
    std::shared_ptr<ProgressMap> progress = std::make_shared<ProgressMap>();
    const BlocState& last() const { return states.back(); }
    bool succeeded() const { return !states.empty() && last().isSuccess(); }
};

class SyncWorld : public ::testing::Environment {
public:
    explicit SyncWorld(QStringList flags) : flags_(std::move(flags)) { instance() = this; }
    static SyncWorld& get() { return *instance(); }

    Sandbox sandbox;
    std::vector<QString> toasts;  // "danger: text", in order

    void SetUp() override {
        ASSERT_TRUE(profile_.isValid());
        ASSERT_TRUE(sandbox.start(flags_)) << "zeltra-sandbox did not start";
        Profile::init(profile_.path());
        AppSettings::setValue(QStringLiteral("servers/erp"), sandbox.base());
        AppSettings::setValue(QStringLiteral("servers/identity"), sandbox.base());
        AppSettings::setValue(QStringLiteral("servers/timeoutMs"), 10000);
        AppSettings::setValue(QStringLiteral("secrets/useKeyring"), false);
        QObject::connect(
            &ToastBus::instance(), &ToastBus::toastRequested,
            [this](int kind, const QString& text) {
                static const char* names[] = {"success", "warning", "danger"};
                toasts.push_back(QString::fromLatin1(names[kind]) + QStringLiteral(": ") + text);
            });
        // Diagnostic lines only on request (ZELTRA_TEST_VERBOSE=1).
        setDiagnostics(!qEnvironmentVariableIsEmpty("ZELTRA_TEST_VERBOSE"));
        startApplicationCore({.welcomeToast = false, .hub = false});
        complete(UtilHelper::initialize());
        // The start-up check of the server.
        ASSERT_TRUE(
            spinUntil([] { return Engine::get<IConnectivityService>()->isReachable(); }, 10000));
    }
    void TearDown() override {
        OpenDatabase::close();
        sandbox.stop();
    }

    QString profileFolder() const { return profile_.path(); }

    // The interactive sign-in of the sign-in screen; true when it went through.
    bool signIn(const QString& email = QStringLiteral("owner@zeltra.test"),
                const QString& password = QStringLiteral("owner123"), QString* snack = nullptr,
                bool remember = true) {
        LoginBloc bloc;
        bloc.changeRememberMe(remember);
        QObject::connect(&bloc, &LoginBloc::snackBar, [snack](const QString& text, int) {
            if (snack) *snack = text;
        });
        bloc.changeUserName(email);
        bloc.changePassword(password);
        return must(bloc.login());
    }

    // The sign-out; false when refused. discardPending drops what still waits
    // for upload instead of refusing.
    bool signOut(bool discardPending = false) { return must(UtilHelper::logout(discardPending)); }

    // Signed in as the owner with nothing else in the database, the sandbox's
    // data made anew (the demo sizes unless `data` says otherwise): every test
    // that needs a session starts here.
    void freshSession(const QJsonObject& sizes = {}) {
        QJsonObject data = demoData();
        for (auto it = sizes.begin(); it != sizes.end(); ++it) data.insert(it.key(), it.value());
        sandbox.adminDelete(QStringLiteral("faults"));
        // Whatever an earlier test left waiting is dropped with its session.
        if (currentUser().UserId != 0) {
            ASSERT_TRUE(signOut(true));
        }
        ASSERT_TRUE(sandbox.reset(data));
        ASSERT_TRUE(signIn());
        toasts.clear();
    }

    // The sandbox's data of a fresh session.
    static QJsonObject demoData() {
        return {{"seed", 1}, {"stores", 3}, {"products", 50}, {"customers", 10}, {"pageSize", 20}};
    }

    DownloadRun download() {
        DownloadRun run;
        auto event = sortedByOrder(Engine::all<ISyncProcessEvent>()).front();
        must(event->process([&run](const BlocState& s) { run.states.push_back(s); }, run.progress));
        return run;
    }

    // One upload pass on a new state object, with every state it pushed.
    std::vector<BlocState> upload() {
        UploadBloc bloc;
        std::vector<BlocState> states;
        auto sub = bloc.stateStream().listen([&](const BlocState& s) { states.push_back(s); });
        complete(bloc.uploadData());
        spinUntil(
            [&] {
                return !states.empty() && (states.back().isSuccess() || states.back().isFailure());
            },
            10000);
        bloc.dispose();
        return states;
    }

    // A restart of the program: the database closed, the session forgotten,
    // then restored from the User row as at start.
    void restart() {
        OpenDatabase::close();
        currentUser() = User{};
        currentEmployee() = StoreEmployee::createEmpty();
        auto user = Engine::get<IUserContext>();
        user->setUserId(0);
        user->setToken(QString());
        complete(UtilHelper::initialize());
    }

    // The program started for the first time: no database file yet, no session.
    void firstStart() {
        OpenDatabase::close();
        const QDir folder(Profile::current().databasesFolder());
        for (const char* suffix : {"", "-wal", "-shm", "-journal"})
            QFile::remove(folder.filePath(QString::fromLatin1(MyAppDatabase::kFileName) +
                                          QString::fromLatin1(suffix)));
        restart();
    }

    MyAppDatabase& db() { return OpenDatabase::get(); }
    std::int64_t count(const QString& table, const QString& where = {}) {
        return db().connection().queryInt(
            QStringLiteral("SELECT COUNT(*) FROM `%1`%2")
                .arg(table, where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where));
    }

    // Requests the sandbox logged for a path (method and path exact).
    std::vector<QJsonObject> requests(const QString& path,
                                      const QString& method = QStringLiteral("GET")) {
        std::vector<QJsonObject> out;
        for (const auto& v : sandbox.requestLog()) {
            const QJsonObject r = v.toObject();
            if (r.value(QStringLiteral("path")).toString() == path &&
                r.value(QStringLiteral("method")).toString() == method)
                out.push_back(r);
        }
        return out;
    }
    bool fault(const QJsonObject& request) { return sandbox.fault(request); }
    void clearFaults() { sandbox.adminDelete(QStringLiteral("faults")); }

private:
    static SyncWorld*& instance() {
        static SyncWorld* w = nullptr;
        return w;
    }
    QStringList flags_;
    QTemporaryDir profile_;
};

// The kinds of a state sequence as letters: L loading, P partial success,
// S success, F failure ("LPLLLS").
inline QString kinds(const std::vector<BlocState>& states) {
    QString out;
    for (const auto& s : states) {
        switch (s.kind()) {
            case BlocState::Loading:
                out += QLatin1Char('L');
                break;
            case BlocState::PartialSuccess:
                out += QLatin1Char('P');
                break;
            case BlocState::Success:
                out += QLatin1Char('S');
                break;
            case BlocState::Failure:
                out += QLatin1Char('F');
                break;
            default:
                out += QLatin1Char('?');
                break;
        }
    }
    return out;
}

}  // namespace zeltra::test

#define ZELTRA_SYNC_WORLD(...)                                              \
    static ::testing::Environment* const zeltraSyncWorld [[maybe_unused]] = \
        ::testing::AddGlobalTestEnvironment(                                \
            new ::zeltra::test::SyncWorld(QStringList{__VA_ARGS__}))
