#pragma once

// A thread of its own with its own connection to the local database, for the
// writes and reads that take long enough to freeze the window (a page batch of
// the download, emptying the database at sign-out):
//
//   const auto rows = co_await worker.run([page](MyAppDatabase& db) {
//       Transaction tx(db.connection());
//       ...;
//       tx.commit();
//       return n;
//   });
//
// Jobs run one after the other, in the order they were given, on the worker's
// connection (opened on the worker thread at the first job, so a file that
// cannot be opened fails that job). What a job returns or throws reaches the
// awaiting coroutine on its own thread. A job must not touch objects of the
// calling thread: give it copies or shared, unchanging values.
//
// SQLite lets the two connections work on the file at the same time (write-
// ahead log; a writer waits up to 5 s for the other). Rows a job committed are
// seen by the caller's connection at its next read.

#include "db/MyAppDatabase.h"
#include "foundation/Elsewhere.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <memory>
#include <type_traits>

class QThread;
class QObject;

namespace zeltra {

class DatabaseWorker {
public:
    explicit DatabaseWorker(QString path);
    // Runs every job already given, closes the connection and ends the thread.
    ~DatabaseWorker();
    DatabaseWorker(const DatabaseWorker&) = delete;
    DatabaseWorker& operator=(const DatabaseWorker&) = delete;

    const QString& path() const { return path_; }

    template <class Job>
    auto run(Job job) -> QCoro::Task<std::invoke_result_t<Job&, MyAppDatabase&>> {
        return runElsewhere([this](std::function<void()> fn) { post(std::move(fn)); },
                            [this, job = std::move(job)]() mutable { return job(database()); });
    }

private:
    void post(std::function<void()> job);
    // The worker's connection; only ever called on the worker thread.
    MyAppDatabase& database();

    QString path_;
    std::unique_ptr<MyAppDatabase> db_;
    QThread* thread_;
    QObject* context_;
};

}  // namespace zeltra
