/*
 * Keeps one shared bool for each running pass: begin() lists it and hands it out in a ticket, and
 * the ticket's release takes it off the list, emitting idle() when none is left. AsyncLock pairs a
 * flag with a signal its waiters loop on.
 */
#include "SessionWork.h"

#include <QCoro/QCoroSignal>

#include <algorithm>

namespace zeltra {

SessionWork::Ticket& SessionWork::Ticket::operator=(Ticket&& other) noexcept {
    if (this != &other) {
        release();
        flag_ = std::move(other.flag_);
    }
    return *this;
}

void SessionWork::Ticket::release() {
    // The exchange empties the ticket first, so a second release, or that of a moved-from ticket,
    // does nothing.
    if (auto flag = std::exchange(flag_, nullptr)) SessionWork::instance().end(flag);
}

SessionWork& SessionWork::instance() {
    static SessionWork work;
    return work;
}

SessionWork::Ticket SessionWork::begin() {
    auto flag = std::make_shared<bool>(false);
    flags_.push_back(flag);
    return Ticket(std::move(flag));
}

void SessionWork::end(const std::shared_ptr<bool>& flag) {
    std::erase(flags_, flag);
    if (flags_.empty()) Q_EMIT idle();
}

QCoro::Task<void> SessionWork::stopAll() {
    // Setting a flag only asks; the loop then looks at the list again after each idle().
    for (const auto& flag : flags_) *flag = true;
    while (!flags_.empty()) co_await qCoro(this, &SessionWork::idle);
}

AsyncLock::Guard& AsyncLock::Guard::operator=(Guard&& other) noexcept {
    if (this != &other) {
        unlock();
        lock_ = std::exchange(other.lock_, nullptr);
    }
    return *this;
}

void AsyncLock::Guard::unlock() {
    if (auto* lock = std::exchange(lock_, nullptr)) {
        lock->locked_ = false;
        Q_EMIT lock->released();
    }
}

QCoro::Task<AsyncLock::Guard> AsyncLock::lock() {
    // Every waiter wakes on a release; the first to run takes the lock, the
    // others see it taken again and go on waiting.
    while (locked_) co_await qCoro(this, &AsyncLock::released);
    locked_ = true;
    co_return Guard(this);
}

AsyncLock& sessionLock() {
    static AsyncLock lock;
    return lock;
}

}  // namespace zeltra
