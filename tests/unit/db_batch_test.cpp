// Batch writes: insert, else update, in one transaction; a failing row is
// skipped and reported without losing the others.

#include "db_fixture.h"

namespace zeltra::testing {
namespace {

class BatchTest : public DbTest {
protected:
    // Rows named "bad" are refused by the file itself, on insert and on update.
    void refuseBadRows(const char* when = "INSERT") {
        db->connection().exec(QStringLiteral("CREATE TRIGGER refuse_%1 BEFORE %1 ON Category "
                                             "WHEN NEW.Name = 'bad' BEGIN SELECT RAISE(ABORT, "
                                             "'bad category'); END")
                                  .arg(QLatin1String(when)));
    }
    std::vector<Category> categories() { return db->categoryDao().findAllCategories(); }
};

TEST_F(BatchTest, InsertsNewRowsUpdatesExistingOnesAndSkipsFailures) {
    db->categoryDao().insertCategory(Category{2, "old two"});
    db->categoryDao().insertCategory(Category{4, "old four"});
    refuseBadRows("INSERT");
    refuseBadRows("UPDATE");

    const std::vector<Category> batch = {
        {1, "one"}, {2, "two"}, {3, "bad"}, {4, "bad"}, {5, "five"},
    };
    const BatchResult r = db->categoryDao().saveAll(batch);
    EXPECT_EQ(r.inserted, 2u);
    EXPECT_EQ(r.updated, 1u);
    ASSERT_EQ(r.errors.size(), 2u);
    EXPECT_EQ(r.errors[0].index, 2u);  // new row refused
    EXPECT_EQ(r.errors[1].index, 3u);  // existing row whose update is refused
    EXPECT_TRUE(r.errors[0].message.contains("bad category")) << r.errors[0].message.toStdString();
    EXPECT_TRUE(r.errors[1].message.contains("bad category")) << r.errors[1].message.toStdString();
    EXPECT_EQ(categories(),
              (std::vector<Category>{{1, "one"}, {2, "two"}, {4, "old four"}, {5, "five"}}));
    EXPECT_FALSE(db->connection().inTransaction());
}

TEST_F(BatchTest, RowNeitherInsertedNorUpdatedIsReported) {
    // The insert fails for another reason than an existing key: the update
    // then finds no row, which must not count as saved.
    refuseBadRows("INSERT");
    const BatchResult r = db->categoryDao().saveAll(std::vector<Category>{{1, "bad"}, {2, "ok"}});
    EXPECT_EQ(r.saved(), 1u);
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_EQ(r.errors[0].index, 0u);
    EXPECT_EQ(categories(), (std::vector<Category>{{2, "ok"}}));
}

TEST_F(BatchTest, InsertOnlyTablesSkipExistingRows) {
    const std::vector<ProductCategory> links = {{1, 1}, {1, 2}, {1, 1}, {2, 1}};
    const BatchResult r = db->productCategoryDao().saveAll(links);
    EXPECT_EQ(r.inserted, 3u);
    EXPECT_EQ(r.updated, 0u);
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_EQ(r.errors[0].index, 2u);
    EXPECT_EQ(db->connection().queryInt("SELECT count(*) FROM ProductCategory"), 3);
}

TEST_F(BatchTest, JoinsTheCallersTransaction) {
    {
        Transaction tx(db->connection());
        db->categoryDao().saveAll(std::vector<Category>{{1, "one"}});
        db->productCategoryDao().saveAll(std::vector<ProductCategory>{{1, 1}});
        EXPECT_TRUE(db->connection().inTransaction());  // still the caller's
    }                                                   // not committed: everything goes
    EXPECT_TRUE(categories().empty());
    {
        Transaction tx(db->connection());
        db->categoryDao().saveAll(std::vector<Category>{{1, "one"}});
        tx.commit();
    }
    EXPECT_EQ(categories().size(), 1u);
}

TEST_F(BatchTest, LostTransactionFailsTheWholeBatch) {
    // A failure that rolls the whole transaction back leaves nothing to skip.
    db->connection().exec(
        "CREATE TRIGGER lose BEFORE INSERT ON Category WHEN NEW.Name = 'lose' BEGIN "
        "SELECT RAISE(ROLLBACK, 'transaction lost'); END");
    const std::vector<Category> batch = {{1, "one"}, {2, "lose"}, {3, "three"}};
    EXPECT_THROW(db->categoryDao().saveAll(batch), AppError);
    EXPECT_TRUE(categories().empty());
    EXPECT_FALSE(db->connection().inTransaction());
    // The DAO works on afterwards.
    EXPECT_TRUE(db->categoryDao().saveAll(std::vector<Category>{{1, "one"}}).errors.empty());
}

TEST_F(BatchTest, UserBatchesProtectSecretsToo) {
    User u;
    u.Id = 9;
    u.Password = "clear-batch-pass";
    db->userDao().saveAll(std::vector<User>{u});
    u.Token = "clear-batch-token";
    const BatchResult r = db->userDao().saveAll(std::vector<User>{u});
    EXPECT_EQ(r.updated, 1u);
    EXPECT_EQ(db->connection().queryInt(
                  "SELECT count(*) FROM User WHERE Password LIKE 'zs1:%' AND Token LIKE 'zs1:%'"),
              1);
    EXPECT_EQ(db->userDao().findUserById(9), u);
}

}  // namespace
}  // namespace zeltra::testing
