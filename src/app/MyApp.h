#pragma once

#include <QtQml/qqmlregistration.h>
#include <QCoro/QCoroQmlTask>
#include <QCoro/QCoroTask>
#include <QLocale>
#include <QObject>
#include <QString>
#include <QVariant>

class QQmlEngine;
class QJSEngine;

namespace zeltra::app {

class Navigator;
class Permissions;
class ToastQueue;

// The application root's state: language (kept) and theme (this run only), the
// first route and the session restore, the sign-out confirmation and the
// wait dialog. One per QML engine; the navigator, the toast queue and the
// permission check hang off it.
class MyApp : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString language READ getSelectedLangauge NOTIFY languageChanged)
    Q_PROPERTY(QString localeName READ localeName NOTIFY languageChanged)
    Q_PROPERTY(bool rightToLeft READ rightToLeft NOTIFY languageChanged)
    Q_PROPERTY(bool darkMode READ themeMode NOTIFY themeModeChanged)
    Q_PROPERTY(QString fontFamily READ fontFamily CONSTANT)
    Q_PROPERTY(bool logoutDialogOpen READ logoutDialogOpen NOTIFY logoutDialogOpenChanged)
    // Changes that kept the last sign-out from running (0: none); the dialog
    // then offers to discard them.
    Q_PROPERTY(qint64 logoutPending READ logoutPending NOTIFY logoutDialogOpenChanged)
    // Changes made here that wait for upload when the dialog opened: the
    // dialog says they would be lost.
    Q_PROPERTY(qint64 logoutWaiting READ logoutWaiting NOTIFY logoutDialogOpenChanged)
    Q_PROPERTY(bool loaderOpen READ loaderOpen NOTIFY loaderChanged)
    Q_PROPERTY(QString loaderText READ loaderText NOTIFY loaderChanged)
    Q_PROPERTY(QString initialRoute READ initialRoute NOTIFY initialRouteChanged)

public:
    // The route the first frame shows; before the session is restored it
    // resolves to the sign-in home page.
    static constexpr const char* kFirstRoute = "storeList";
    // How long the start waits for the session restore before it shows the
    // first route meanwhile.
    static constexpr int kRestoreWaitMs = 400;

    explicit MyApp(QQmlEngine* engine);
    ~MyApp() override;

    // The instance of an engine, created on first use.
    static MyApp* of(QQmlEngine* engine);
    static MyApp* create(QQmlEngine* qml, QJSEngine* js);

    Navigator* navigator() { return navigator_; }
    ToastQueue* toasts() { return toasts_; }
    Permissions* permissions() { return permissions_; }

    // Loads the catalogue of the language ("ar" or "en") and re-reads every
    // text of the window; the layout turns right to left for Arabic. The
    // choice is kept in the preferences for the next start.
    Q_INVOKABLE void changeLanguage(const QString& language);
    // The language a start shows: the user's last choice; without one,
    // English on a system in English and Arabic on any other (Arabic is the
    // program's own language).
    static QString startLanguage(const QVariant& chosen, const QLocale& system);
    // The start language of this installation (the registered preferences).
    static QString startLanguage();
    // A language's name in that language ("English", "العربية").
    Q_INVOKABLE static QString languageName(const QString& language);
    Q_INVOKABLE void chnageThemeMode(bool dark);
    Q_INVOKABLE QString getSelectedLangauge() const;
    Q_INVOKABLE bool themeMode() const { return dark_; }
    QString localeName() const;
    bool rightToLeft() const;
    QString fontFamily() const;

    // Shows the first route, then restores the session and moves to the
    // store home page (stored user) or the sign-in home page.
    Q_INVOKABLE void start();
    // "Done" on the sync screen.
    Q_INVOKABLE void finishSync();
    QCoro::Task<void> startAsync();
    QString initialRoute() const { return initialRoute_; }
    // True once the start has ended (restored or not).
    bool hasStarted() const { return started_; }

    // The sign-out: logout() opens the confirmation; continueLogout() runs
    // the sign-out steps unless one refuses (the dialog then stays open).
    Q_INVOKABLE void logout();
    Q_INVOKABLE void cancelLogout();
    Q_INVOKABLE QCoro::QmlTask continueLogout(bool discardPending = false);
    QCoro::Task<bool> signOut(bool discardPending = false);
    bool logoutDialogOpen() const { return logoutDialogOpen_; }
    qint64 logoutPending() const { return logoutPending_; }
    qint64 logoutWaiting() const { return logoutWaiting_; }

    // The wait dialog; a click outside does not close it.
    Q_INVOKABLE void showLoaderDialog(const QString& text);
    // The catalogue id of a step of the download's progress (Messages::progressMessageId),
    // for qsTrId so that the text follows a change of language.
    Q_INVOKABLE QString progressMessageId(const QString& stepKey) const;
    Q_INVOKABLE void closeLoaderDialog();
    bool loaderOpen() const { return loaderOpen_; }
    QString loaderText() const { return loaderText_; }

    // The argument of the "login" route for this machine.
    Q_INVOKABLE QVariant deviceInfo() const;
    // The store context's store id; 0 when none is selected.
    Q_INVOKABLE qint64 storeId() const;

Q_SIGNALS:
    void languageChanged();
    void themeModeChanged();
    void logoutDialogOpenChanged();
    void loaderChanged();
    void initialRouteChanged();
    void started();

private:
    QCoro::Task<void> finishSyncAsync();
    void setLogoutDialogOpen(bool open);

    QQmlEngine* engine_;
    Navigator* navigator_;
    ToastQueue* toasts_;
    Permissions* permissions_;
    bool dark_ = false;
    bool started_ = false;
    bool logoutDialogOpen_ = false;
    bool signingOut_ = false;
    qint64 logoutPending_ = 0;
    qint64 logoutWaiting_ = 0;
    bool loaderOpen_ = false;
    QString loaderText_;
    QString initialRoute_ = QString::fromLatin1(kFirstRoute);
};

}  // namespace zeltra::app
