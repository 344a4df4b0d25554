#pragma once

// Shared fixture of the database tests: a real SQLite file in a temporary
// folder, a fixed secrets key and a store context with a chosen store.

#include "db/MyAppDatabase.h"
#include "db/OpenDatabase.h"
#include "foundation/Contexts.h"
#include "foundation/Engine.h"
#include "foundation/Json.h"
#include "foundation/SecretProtector.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zeltra::testing {

class FakeStoreContext : public IStoreContext {
public:
    std::int64_t store = 0;
    std::int64_t storeId() const override { return store; }
    std::int64_t entityId() const override { return 14; }
    std::int64_t baseObjectId() const override { return 0; }
    void setBaseObjectId(std::int64_t) override {}
    QCoro::Task<void> setStoreId(std::int64_t id, bool) override {
        store = id;
        co_return;
    }
    QCoro::Task<void> settEntity(std::int64_t, bool) override { co_return; }
    QCoro::Task<void> regenerateClient() override { co_return; }
};

class DbTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        SecretProtector::instance().setKey(QByteArray(32, 'k'));
        Engine::reset();
        stores = std::make_shared<FakeStoreContext>();
        stores->store = 7;
        Engine::registry().registerSingleton<IStoreContext>(stores);
        db = MyAppDatabase::openFile(path());
    }
    void TearDown() override {
        db.reset();
        Engine::reset();
    }
    QString path() const { return dir.filePath(QStringLiteral("tolvamir.db")); }
    void reopen() {
        db.reset();
        db = MyAppDatabase::openFile(path());
    }

    QTemporaryDir dir;
    std::shared_ptr<FakeStoreContext> stores;
    std::unique_ptr<MyAppDatabase> db;
};

// The tests of code that reaches the database through OpenDatabase (the
// editors and lists): the file is the process's open database, `shared`.
class OpenDbTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        shared = std::shared_ptr<MyAppDatabase>(std::move(db));
        OpenDatabase::set(shared);
    }
    void TearDown() override {
        OpenDatabase::close();
        shared.reset();
        DbTest::TearDown();
    }
    std::shared_ptr<MyAppDatabase> shared;
};

inline JsonObject parseObject(const char* text) {
    QString error;
    auto v = JsonValue::parse(QByteArrayView(text), &error);
    if (!v || !v->isObject()) throw std::runtime_error(("bad test JSON: " + error).toStdString());
    return v->toObject();
}

}  // namespace zeltra::testing
