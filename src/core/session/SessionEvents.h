#pragma once

#include "api/ErpDtos.h"

#include <QCoro/QCoroTask>

#include <cstdint>

namespace zeltra {

// Runs after an accepted interactive sign-in.
class EPostLogin {
public:
    virtual ~EPostLogin() = default;
    virtual QCoro::Task<void> process() = 0;
};

// Runs at sign-out, in ascending order: every check first, then every process.
class EPostLogout {
public:
    virtual ~EPostLogout() = default;
    virtual std::int64_t order() const = 0;
    virtual QCoro::Task<bool> check() = 0;
    virtual QCoro::Task<void> process() = 0;
};

// Fetches the user's record, writes the User row, selects store and entity,
// registers the device and opens the sync screen.
class PostLoginEvent : public EPostLogin {
public:
    QCoro::Task<void> process() override;
    QCoro::Task<void> addDevice(RegisterSyncDevice device);
};

// Deregisters the device; refuses while the ERP server is unreachable.
class SyncDeviceLogout : public EPostLogout {
public:
    std::int64_t order() const override { return 0; }
    QCoro::Task<bool> check() override;
    QCoro::Task<void> process() override;
};

// Uploads what waits before the sign-out empties the database, and refuses
// the sign-out while anything still waits (saying how many), unless the user
// chose to discard it. Checked after the reachability of SyncDeviceLogout.
class PendingUploadLogout : public EPostLogout {
public:
    std::int64_t order() const override { return 0; }
    QCoro::Task<bool> check() override;
    QCoro::Task<void> process() override { co_return; }
};

// Empties the local database except the reference tables and resets the User row.
class PostLogoutEvent : public EPostLogout {
public:
    std::int64_t order() const override { return 1; }
    QCoro::Task<bool> check() override { co_return true; }
    QCoro::Task<void> process() override;
};

}  // namespace zeltra
