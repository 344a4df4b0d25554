#pragma once

#include "foundation/Error.h"

#include <QObject>

#include <QCoro/QCoroTask>

#include <memory>
#include <vector>

namespace zeltra {

// Thrown at the first wait after a pass was asked to stop.
class WorkCancelled : public AppError {
public:
    WorkCancelled() : AppError(QStringLiteral("Stopped: the user signed out.")) {}
};

// The passes that work on the signed-in user's data (download, upload, change
// notifications). Each holds a ticket while it runs and checks it after every
// wait; a sign-out stops them all and waits until the last one has returned
// its ticket, so no pass writes the previous account's rows into the tables
// that the sign-out empties, and none sends rows that are being deleted.
class SessionWork : public QObject {
    Q_OBJECT
public:
    class Ticket {
    public:
        Ticket() = default;
        Ticket(Ticket&& other) noexcept : flag_(std::move(other.flag_)) {}
        Ticket& operator=(Ticket&& other) noexcept;
        Ticket(const Ticket&) = delete;
        Ticket& operator=(const Ticket&) = delete;
        ~Ticket() { release(); }

        bool cancelled() const { return flag_ && *flag_; }
        // Throws WorkCancelled once the pass was asked to stop.
        void check() const {
            if (cancelled()) throw WorkCancelled();
        }

    private:
        friend class SessionWork;
        explicit Ticket(std::shared_ptr<bool> flag) : flag_(std::move(flag)) {}
        void release();
        std::shared_ptr<bool> flag_;
    };

    static SessionWork& instance();

    // A ticket for a pass that starts now.
    Ticket begin();
    int running() const { return static_cast<int>(flags_.size()); }
    // Asks every running pass to stop and completes when none runs any more.
    QCoro::Task<void> stopAll();

Q_SIGNALS:
    void idle();

private:
    void end(const std::shared_ptr<bool>& flag);
    std::vector<std::shared_ptr<bool>> flags_;
};

// A lock that coroutines wait for without blocking the event loop: at most
// one holder at a time, the others resume in turn when it is released.
class AsyncLock : public QObject {
    Q_OBJECT
public:
    class Guard {
    public:
        Guard() = default;
        Guard(Guard&& other) noexcept : lock_(std::exchange(other.lock_, nullptr)) {}
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;
        Guard& operator=(Guard&& other) noexcept;
        ~Guard() { unlock(); }
        void unlock();

    private:
        friend class AsyncLock;
        explicit Guard(AsyncLock* lock) : lock_(lock) {}
        AsyncLock* lock_ = nullptr;
    };

    QCoro::Task<Guard> lock();
    bool isLocked() const { return locked_; }

Q_SIGNALS:
    void released();

private:
    bool locked_ = false;
};

// The lock of the session row: a sign-in, the token renewal at start and a
// sign-out never write the User row and the session objects at the same time.
AsyncLock& sessionLock();

}  // namespace zeltra
