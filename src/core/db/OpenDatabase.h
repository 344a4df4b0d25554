#pragma once

#include "db/DatabaseWorker.h"
#include "db/MyAppDatabase.h"

#include <memory>

namespace zeltra {

// The process's open local database (opened once by the session restore),
// and the worker thread with its own connection to the same file.
class OpenDatabase {
public:
    static bool isOpen() { return static_cast<bool>(holder()); }
    // Throws AppError when the database is not open yet.
    static MyAppDatabase& get();
    static std::shared_ptr<MyAppDatabase> shared() { return holder(); }
    static void set(std::shared_ptr<MyAppDatabase> db) {
        workerHolder().reset();
        holder() = std::move(db);
    }
    static void close() { set(nullptr); }
    // Started at the first use; throws AppError when the database is not open.
    static DatabaseWorker& worker();

private:
    static std::shared_ptr<MyAppDatabase>& holder() {
        static std::shared_ptr<MyAppDatabase> db;
        return db;
    }
    static std::unique_ptr<DatabaseWorker>& workerHolder() {
        static std::unique_ptr<DatabaseWorker> worker;
        return worker;
    }
};

inline MyAppDatabase& OpenDatabase::get() {
    if (!holder()) throw AppError(QStringLiteral("The local database is not open."));
    return *holder();
}

inline DatabaseWorker& OpenDatabase::worker() {
    auto& w = workerHolder();
    if (!w) w = std::make_unique<DatabaseWorker>(get().path());
    return *w;
}

}  // namespace zeltra
