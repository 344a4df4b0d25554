#pragma once

// The services the window relies on but does not own: the session restore at
// start, the sign-out steps, and the list of stores the user may select.
// Each is looked up in the registry; registerAppDefaults() fills the gaps
// with stand-ins so the window runs before the real ones are registered.

#include "business/stores/StoreListBloc.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <cstdint>
#include <vector>

namespace zeltra::app {

// What the session restore tells the window once it has run: the stored
// user's id (0: nobody signed in) and the user row's LangId (the language of
// the catalogue names the repository reads; the window's own language is the
// user's choice kept in the preferences).
struct RestoredSession {
    std::int64_t userId = 0;
    std::int64_t langId = 0;
};

// Restores the previous session (database, user row, token, store). Throws
// when the database cannot be read; the window then stays where it is.
class ISessionRestore {
public:
    virtual ~ISessionRestore() = default;
    virtual QCoro::Task<RestoredSession> initialize() = 0;
};

// The sign-out steps behind the confirmation dialog.
class ISignOutHook {
public:
    virtual ~ISignOutHook() = default;
    // Every step may refuse (and tells the user why); false keeps the dialog
    // open. discardPending: the user chose to drop the changes that still wait
    // for upload.
    virtual QCoro::Task<bool> check(bool discardPending) = 0;
    // How many changes still wait for upload (what a discard would drop).
    virtual std::int64_t pendingUploads() { return 0; }
    // Runs every step; a failing step does not stop the later ones.
    virtual QCoro::Task<void> process() = 0;
};

// The choices a user makes in the window that outlive a run (the language,
// the settings' switches), by key. The program keeps them in zeltra.ini;
// where nothing else is registered they live in memory for the run.
class IPreferences {
public:
    virtual ~IPreferences() = default;
    // Invalid when never set.
    virtual QVariant value(const QString& key) const = 0;
    virtual void setValue(const QString& key, const QVariant& value) = 0;
};

class InMemoryPreferences : public IPreferences {
public:
    QVariant value(const QString& key) const override { return values_.value(key); }
    void setValue(const QString& key, const QVariant& value) override { values_[key] = value; }

private:
    QVariantMap values_;
};

// One entry of the store selector: a row of the store list.
using StoreItem = StoreModel;

// The stores the user may work in. Throws when they cannot be read.
class IStoreListSource {
public:
    virtual ~IStoreListSource() = default;
    virtual QCoro::Task<std::vector<StoreItem>> stores() = 0;
};

class InMemoryStoreListSource : public IStoreListSource {
public:
    InMemoryStoreListSource() = default;
    explicit InMemoryStoreListSource(std::vector<StoreItem> items) : items_(std::move(items)) {}
    void setStores(std::vector<StoreItem> items) { items_ = std::move(items); }
    QCoro::Task<std::vector<StoreItem>> stores() override { co_return items_; }

private:
    std::vector<StoreItem> items_;
};

// Registers a stand-in for each service above that is still missing, and the
// session objects (IUserContext, IStoreContext) when nothing registered them:
// no session to restore, sign-out that only resets the window, no stores, no
// permission granted.
void registerAppDefaults();

}  // namespace zeltra::app
