/*
 * Carries a user across sign-in and sign-out. Sign-in joins the server's user record with the
 * sign-in answer into currentUser(), saves that row, selects store and entity, then registers the
 * device. Sign-out first asks the checks, which may refuse while nothing has been deleted yet.
 * After that the device is deregistered with the identifiers still in currentUser(), and only a
 * later step blanks that user and empties the tables, so the order of the steps matters.
 */
#include "SessionEvents.h"

#include "api/ApiRestClient.h"
#include "db/CurrentSession.h"
#include "db/OpenDatabase.h"
#include "db/QuantityCache.h"
#include "db/SaleJournal.h"
#include "db/Shifts.h"
#include "foundation/Connectivity.h"
#include "foundation/DeviceInfo.h"
#include "foundation/Engine.h"
#include "foundation/Navigator.h"
#include "foundation/SessionWork.h"
#include "foundation/Toast.h"
#include "i18n/Messages.h"
#include "session/UtilHelper.h"
#include "sync/UploadBloc.h"

#include <QCoro/QCoroTimer>
#include <QLoggingCategory>
#include <QTimer>

namespace zeltra {

Q_LOGGING_CATEGORY(lcSessionEvents, "zeltra.session.events")

namespace {
// Absent data, an absent key and a value of another type all end in the AppError; an empty string
// passes.
QString requireText(const std::optional<QVariantMap>& data, const char* key) {
    const QVariant v = data ? data->value(QString::fromLatin1(key)) : QVariant();
    if (v.typeId() != QMetaType::QString)
        throw AppError(
            QStringLiteral("The sign-in answer has no text \"%1\".").arg(QString::fromLatin1(key)));
    return v.toString();
}
}  // namespace

// Nothing here catches a failing server call, so an exception ends the sign-in at that step and
// the sync screen is not opened.
QCoro::Task<void> PostLoginEvent::process() {
    Constants::setApiClient(Constants::newApiClient());
    auto userContext = Engine::get<IUserContext>();
    const UserDto info = co_await Constants::apiClient()->GetUserInfo(userContext->token());

    // currentUser() is still the previous user here. Its row has to go before the assignment
    // below, because saveCurrentUser looks only for the new Id and would leave the old row beside
    // it, while the next start restores just the first row. A failed delete does not stop the
    // sign-in.
    if (OpenDatabase::isOpen()) {
        try {
            OpenDatabase::get().userDao().deleteById(currentUser().Id);
        } catch (const std::exception& e) {
            qCDebug(lcSessionEvents) << "old user row not deleted:" << e.what();
        }
    }

    const auto data = userContext->data();
    User user = blankUser();
    user.Id = info.Id;
    user.EntityId = info.EntityId;
    user.BaseobjectId = info.BaseobjectId;
    user.StoreId = info.StoreId;
    user.UserId = info.UserId;
    user.Name = info.Name;
    user.Email = info.Email;
    // The secret renews the token; a sign-in not remembered renews nothing
    // and lasts as long as its token.
    const QString secret = requireText(data, "UserSecret");
    user.Password = rememberSignIn() ? secret : QString();
    user.LangId = 1;
    user.Token = requireText(data, "Token");
    // Kept as text; UtilHelper::tokenExpired reads it as day.month.year.
    user.TokenExpiryDate = requireText(data, "ExpiresDate");
    currentUser() = user;
    UtilHelper::saveCurrentUser();

    auto store = Engine::get<IStoreContext>();
    co_await store->setStoreId(info.StoreId, false);
    store->setBaseObjectId(user.BaseobjectId);
    co_await store->settEntity(info.EntityId, true);
    UtilHelper::installSessionHandlers();

    RegisterSyncDevice device;
    device.UserId = info.UserId;
    device.StoreId = info.StoreId;
    co_await addDevice(device);

    Engine::get<INavigatorKey>()->popToFirstAndPush(QStringLiteral("syncPage"));
}

// Completes the caller's user and store ids with the facts of this machine. The returned id and
// push token are saved in the User row because SyncDeviceLogout::process must send that same pair
// to deregister.
QCoro::Task<void> PostLoginEvent::addDevice(RegisterSyncDevice device) {
    const auto& info = DeviceInfoUpdate::get();
    device.DeviceType = info.operatingSystem;
    device.DeviceName = info.userAgent;
    device.DeviceId = info.deviceId;
    device.DeviceFingerprint = info.deviceFingerprint;
    device.AppVersion = info.appVersion;
    const auto answer = co_await Constants::apiClient()->registerDevice(device);
    currentUser().DeviceToken = answer.pushToken;
    currentUser().DeviceId = answer.id;
    UtilHelper::saveCurrentUser();
}

QCoro::Task<bool> SyncDeviceLogout::check() {
    // A single-shot timer of zero milliseconds returns control to the event loop once before the
    // server is asked.
    QTimer tick;
    tick.setSingleShot(true);
    tick.start(0);
    co_await tick;
    // The last answer may be old either way (the server was down at start, or
    // went away since): ask the server now.
    if (co_await Engine::get<IConnectivityService>()->checkAndNotify()) co_return true;
    ToastHelper::danger(Messages::text("logoutOffline"));
    co_return false;
}

QCoro::Task<bool> PendingUploadLogout::check() {
    if (UtilHelper::discardingPending() || !OpenDatabase::isOpen()) co_return true;
    // An upload that the reachability check just started stops first: this
    // check sends what waits itself, and knows when it is done.
    co_await SessionWork::instance().stopAll();
    auto& db = OpenDatabase::get();
    if (db.pendingUploads().total() == 0) co_return true;
    UploadBloc upload;
    co_await upload.uploadData();
    upload.dispose();
    // The rows are counted again after the upload: with 5 waiting and 3 sent, 2 are left, so the
    // user reads 2 and the sign-out is refused.
    const auto left = db.pendingUploads().total();
    if (left == 0) co_return true;
    ToastHelper::danger(Messages::text("logoutPendingUploads").arg(left));
    co_return false;
}

// Needs the device id and token, so it must run before PostLogoutEvent (order 1) blanks
// currentUser(). The exception does not halt the sign-out: logoutProcess logs it and goes on to
// the next step.
QCoro::Task<void> SyncDeviceLogout::process() {
    DeviceRegistration registration{currentUser().DeviceId, currentUser().DeviceToken};
    const bool removed = co_await Constants::apiClient()->deleteRegisterDevice(registration);
    if (!removed) throw AppError(QStringLiteral("Issue on Delete Sync Device"));
}

QCoro::Task<void> PostLogoutEvent::process() {
    // Emptying a catalogue of 100,000 products takes longer than a frame: it
    // runs on the database thread while the window goes on.
    const User blank = blankUser();
    currentUser() = blank;
    // The blank user is captured by value, so the database thread does not touch currentUser().
    auto emptying = OpenDatabase::worker().run([blank](MyAppDatabase& db) {
        // One transaction: the database is emptied as a whole or not at all.
        Transaction tx(db.connection());
        db.baseObjectDao().deleteAll();
        db.storeCustomerDao().deleteAll();
        db.storeDao().deleteAll();
        db.storeEmployeeDao().deleteAll();
        db.storeVendorDao().deleteAll();
        db.warehouseDao().deleteAll();
        db.orderDao().deleteAll();
        db.pointOfSaleDao().deleteAll();
        db.pointOfSaleInvoiceDao().deleteAll();
        db.categoryDao().deleteAll();
        db.productCategoryDao().deleteAll();
        db.productDao().deleteAll();
        db.storeProductMappingDao().deleteAll();
        db.inventoryTransactionDao().deleteAll();
        SaleJournal(db).clear();
        QuantityCache(db).clear();
        Shifts(db).signOut();
        db.journalVoucherDao().deleteAll();
        db.journalVoucherEntryDao().deleteAll();
        db.journalVoucherEntryDetailDao().deleteAll();
        db.accountDao().deleteAll();
        db.accountingClassDao().deleteAll();
        db.localizedPropertyDao().deleteAll();
        db.storeCurrencyMappingDao().deleteAll();
        // The blank row replaces the deleted users in the same transaction, so the next start
        // finds a user without a token and restores it as signed out.
        for (const auto& u : db.userDao().findAllUsers()) db.userDao().deleteById(u.Id);
        db.userDao().insertUser(blank);
        tx.commit();
    });
    // Waiting here keeps logoutProcess from going on, and from giving up the session lock, while
    // the tables are still being emptied.
    co_await emptying;
    currentEmployee() = StoreEmployee{};
}

}  // namespace zeltra
