#pragma once

#include "db/MyAppDatabase.h"

#include <memory>

namespace zeltra {

// The process's open local database (opened once by the session restore).
class OpenDatabase {
public:
    static bool isOpen() { return static_cast<bool>(holder()); }
    // Throws AppError when the database is not open yet.
    static MyAppDatabase& get();
    static std::shared_ptr<MyAppDatabase> shared() { return holder(); }
    static void set(std::shared_ptr<MyAppDatabase> db) { holder() = std::move(db); }
    static void close() { holder().reset(); }

private:
    static std::shared_ptr<MyAppDatabase>& holder() {
        static std::shared_ptr<MyAppDatabase> db;
        return db;
    }
};

inline MyAppDatabase& OpenDatabase::get() {
    if (!holder()) throw AppError(QStringLiteral("The local database is not open."));
    return *holder();
}

}  // namespace zeltra
