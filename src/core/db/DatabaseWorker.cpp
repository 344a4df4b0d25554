#include "db/DatabaseWorker.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QThread>

namespace zeltra {

DatabaseWorker::DatabaseWorker(QString path)
    : path_(std::move(path)), thread_(new QThread), context_(new QObject) {
    thread_->setObjectName(QStringLiteral("zeltra database"));
    context_->moveToThread(thread_);
    thread_->start();
}

DatabaseWorker::~DatabaseWorker() {
    if (QCoreApplication::instance()) {
        // Posted last, so every job given before runs first; the connection
        // is closed on the thread that used it.
        post([this] {
            db_.reset();
            QThread::currentThread()->quit();
        });
    } else {
        // At the program's exit, after the application object: nothing is
        // delivered any more, and nobody waits for a job.
        thread_->quit();
    }
    thread_->wait();
    db_.reset();
    delete context_;
    delete thread_;
}

void DatabaseWorker::post(std::function<void()> job) {
    QMetaObject::invokeMethod(context_, std::move(job), Qt::QueuedConnection);
}

MyAppDatabase& DatabaseWorker::database() {
    if (!db_) db_ = MyAppDatabase::openFile(path_);
    return *db_;
}

}  // namespace zeltra
