#pragma once

#include "db/OpenDatabase.h"

#include <QCoro/QCoroTask>
#include <QCoro/QCoroTimer>

#include <chrono>
#include <memory>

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

}  // namespace zeltra
