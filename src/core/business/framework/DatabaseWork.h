#pragma once

#include "db/OpenDatabase.h"

#include <QCoro/QCoroTask>
#include <QCoro/QCoroTimer>

#include <chrono>
#include <memory>
#include <optional>

namespace zeltra {

// The database's turn for one step of a screen's work: the open database,
// after the current step. Every database step of a screen goes through here,
// so its work is written as a wait that the screen may not outlive: check
// the guard after it. The caller's pointer keeps the database alive for the
// step. Throws AppError when no database is open.
//
// (Callers await this and then run the step; passing the step as a lambda
// into a coroutine inside a co_await expression trips a g++ 12 fault that
// destroys the lambda's captures twice.)
inline QCoro::Task<std::shared_ptr<MyAppDatabase>> databaseTurn() {
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    std::shared_ptr<MyAppDatabase> db = OpenDatabase::shared();
    if (!db) OpenDatabase::get();  // throws: not open
    co_return db;
}

// An editor's row is saved over the stored one with the stored server id:
// the upload may have given the row its id since the editor read it, and an
// editor never changes an id. (The stale 0 would point the row's references
// nowhere and make the next upload send it as a new record.)
template <class Rec, class Find>
void keepStoredId(Rec& row, Find&& findByGuid) {
    if (const std::optional<Rec> stored = findByGuid(row.ObjectGuid)) row.Id = stored->Id;
}

}  // namespace zeltra
