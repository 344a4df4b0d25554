// The shared pieces of the lists and editors: the option-list model's rules
// for drop-downs, the first-option rule of editors, the field table's
// conversions, shared list snapshots, the zero check of numbers.

#include "business/framework/EditorFields.h"
#include "business/framework/OptionListModel.h"
#include "business/framework/RowListModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace zeltra::testing {
namespace {

// Checks the framework pieces without a database, mostly by running tables of cases through them.
// An option model gets its optional flag, placeholder and source and then answers two questions:
// shownValue says what the control displays for a held value, and adoptValue says what a required
// field should be set to without the user choosing. entry() builds options in map form, and
// texts() reads back what the model offers. Option lists and row snapshots are shared rather than
// copied, which some checks prove by comparing addresses.
QVariantMap entry(const QVariant& value, const QString& text) {
    return {{QStringLiteral("value"), value}, {QStringLiteral("text"), text}};
}

// Reads the rows in model order, so a placeholder, where one is offered, is part of the comparison
// and must come first.
QStringList texts(const OptionListModel& m) {
    QStringList out;
    for (int i = 0; i < m.rowCount(); ++i) out << m.textAt(i);
    return out;
}

TEST(OptionListModelTest, PlaceholderAndFirstOptionRules) {
    // A variant holding nullptr is valid but null. It differs from the empty {} used in the cases,
    // which stands for no value at all.
    const QVariant none = QVariant::fromValue(nullptr);
    // Neither value equals its row number, so taking one for the other would show.
    const OptionList twoThree({{3, QStringLiteral("three")}, {5, QStringLiteral("five")}});
    // An option that is itself 0 takes the placeholder's place, even in an optional field: a null
    // value then shows 0, and nothing is adopted.
    const OptionList withZero({{0, QStringLiteral("zero")}, {2, QStringLiteral("two")}});
    // Each case goes from the held value to the shown and the adopted one. With options 3 and 5, a
    // held 0 is not on offer, so 3 is shown and adopted; a held 5 is shown and nothing is adopted.
    // An empty adopted value means that the field is left alone, as for optional fields and for a
    // list with only its placeholder.
    const struct {
        const char* what;
        QVariant source;
        QVariant placeholder;
        bool optional;
        QVariant value;
        QStringList offered;
        QVariant shown;
        QVariant adopted;  // what a required field is sent by itself
    } cases[] = {
        {"0 shows the first option and takes it",
         QVariant::fromValue(twoThree),
         {},
         false,
         0,
         {"three", "five"},
         3,
         3},
        {"absent shows the first option",
         QVariant::fromValue(twoThree),
         {},
         false,
         {},
         {"three", "five"},
         3,
         3},
        {"a held option stays",
         QVariant::fromValue(twoThree),
         {},
         false,
         5,
         {"three", "five"},
         5,
         {}},
        {"required with options: no placeholder",
         QVariant::fromValue(twoThree),
         entry(0, "-------"),
         false,
         0,
         {"three", "five"},
         3,
         3},
        {"required without options: only the placeholder",
         QVariant::fromValue(OptionList()),
         entry(0, "-------"),
         false,
         0,
         {"-------"},
         0,
         {}},
        {"optional: the placeholder first",
         QVariant::fromValue(twoThree),
         entry(none, "-------"),
         true,
         none,
         {"-------", "three", "five"},
         none,
         {}},
        {"optional with a 0 option: no placeholder",
         QVariant::fromValue(withZero),
         entry(none, "-------"),
         true,
         none,
         {"zero", "two"},
         0,
         {}},
        {"a list of maps", QVariantList{entry(1, "one")}, {}, false, 0, {"one"}, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        OptionListModel m;
        // Attached while the model is still empty, so the tester follows every change made by the
        // setters below.
        QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::Fatal);
        m.setOptional(c.optional);
        m.setPlaceholder(c.placeholder);
        m.setSource(c.source);
        EXPECT_TRUE(m.ready());
        EXPECT_EQ(texts(m), c.offered);
        EXPECT_TRUE(OptionListModel::same(m.shownValue(c.value), c.shown))
            << m.shownValue(c.value).toString().toStdString();
        EXPECT_TRUE(OptionListModel::same(m.adoptValue(c.value), c.adopted));
    }
}

TEST(OptionListModelTest, SharesTheListAndSearchesIt) {
    std::vector<DropDownEntry> many;
    // Values run from 1 and rows from 0, so "Customer 499" sits in row 498.
    for (int i = 1; i <= 5000; ++i) many.push_back({i, QStringLiteral("Customer %1").arg(i)});
    const OptionList list(std::move(many));
    OptionListModel m;
    QSignalSpy reset(&m, &QAbstractItemModel::modelReset);
    m.setSource(QVariant::fromValue(list));
    // The whole list arrives in a single reset, not as 5000 insertions.
    EXPECT_EQ(reset.size(), 1);
    EXPECT_EQ(m.rowCount(), 5000);
    // The model reads the very entries of the list: no copy.
    EXPECT_EQ(&m.source().value<OptionList>().entries(), &list.entries());
    // The search ignores letter case, matches inside the text and returns row numbers. "customer
    // 499" finds 499 and 4990 to 4999, which are row 498 and rows 4989 to 4998: eleven hits, under
    // the limit of 50.
    const QList<int> found = m.search(QStringLiteral("customer 499"), 50);
    EXPECT_EQ(found, (QList<int>{498, 4989, 4990, 4991, 4992, 4993, 4994, 4995, 4996, 4997, 4998}));
    // An empty search matches every row, so the limit alone decides where it stops.
    EXPECT_EQ(m.search(QString(), 3), (QList<int>{0, 1, 2}));
}

TEST(EditorFieldsTest, ValuesCrossBetweenQmlStreamsAndColumns) {
    ValueStream<FieldKind_OptInt> optional;
    EXPECT_FALSE(fields::value(optional).isValid());  // undefined: still waiting
    optional.add(std::nullopt);
    EXPECT_TRUE(fields::value(optional).isNull());  // null: no value chosen
    // A number from QML can arrive as a double, so 4.0 has to become the integer 4.
    optional.add(fields::fromQml<FieldKind_OptInt>(QVariant(4.0)));
    EXPECT_EQ(fields::value(optional), QVariant::fromValue<qlonglong>(4));
    EXPECT_EQ(fields::fromQml<FieldKind_OptInt>(QVariant::fromValue(nullptr)), std::nullopt);

    // An absent optional text column reads as the empty text and is saved as text.
    std::optional<QString> notes;
    EXPECT_EQ(fields::fromColumn<FieldKind_Text>(notes), QString());
    fields::toColumn(notes, QStringLiteral("x"));
    EXPECT_EQ(notes, QStringLiteral("x"));
    // Starts with a value, so the check below shows that an empty field clears the column rather
    // than leaving it as it was.
    std::optional<std::int64_t> klass = 3;
    fields::toColumn(klass, FieldKind_OptInt{});
    EXPECT_FALSE(klass.has_value());
}

// The order here fixes both the roles and the members: name is the first role and id the next, and
// a row is written as {"a", 1}.
#define ZELTRA_ROW_TestRow(F) F(QString, name) F(qint64, id)
struct TestRow {
    ZELTRA_ROW(TestRow)
};

TEST(RowListModelTest, RolesAreTheFieldsAndOneRowChangesAlone) {
    RowListModel<TestRow> m;
    QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(m.roleNames().value(RowListModelBase::kFirstRole), "name");
    EXPECT_EQ(m.roleNames().value(RowListModelBase::kFirstRole + 1), "id");
    auto rows = makeSnapshot(std::vector<TestRow>{{"a", 1}, {"b", 2}});
    QSignalSpy count(&m, &RowListModelBase::countChanged);
    m.setRows(rows);
    EXPECT_EQ(count.size(), 1);
    EXPECT_EQ(m.rows().get(), rows.get());  // shared, not copied
    // These two spies start after setRows, so the reset counted below could only come from
    // replaceRow. A view keeps its position when one row reports a change, but loses it on a
    // reset.
    QSignalSpy changed(&m, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(&m, &QAbstractItemModel::modelReset);
    // The model must not write into the snapshot it shares with the caller. It changes a copy, so
    // the model shows "B" while the caller's row still reads "b".
    m.replaceRow(1, {"B", 2});
    EXPECT_EQ(changed.size(), 1);
    EXPECT_EQ(reset.size(), 0);
    EXPECT_EQ(m.get(1)["name"].toString(), "B");
    EXPECT_EQ((*rows)[1].name, "b");  // the earlier snapshot is untouched
    EXPECT_EQ(m.index(0).data(Qt::DisplayRole).toString(), "a");
}

TEST(AssignInitialValue, KeepsAValueAmongTheOptionsAndReplacesAnyOther) {
    // The larger value stands first on purpose: the replacement is the first option in the list,
    // not the smallest, so 0 and 42 both become 5.
    const OptionList options({{5, QStringLiteral("C5")}, {3, QStringLiteral("C3")}});
    const struct {
        std::int64_t start;
        // A reference, yet the temporary OptionList() of the last case stays valid, because brace
        // initialization of an aggregate extends its life to that of the array. With no options
        // there is nothing to switch to, so 42 stays.
        const OptionList& options;
        std::int64_t want;
    } cases[] = {{3, options, 3}, {0, options, 5}, {42, options, 5}, {42, OptionList(), 42}};
    for (const auto& c : cases) {
        // Both streams must end with the same value. Synchronous delivery suits a test that runs
        // no event loop.
        ValueStream<std::int64_t> a(c.start, Delivery::Sync), b(c.start, Delivery::Sync);
        assignInitialValue(c.options, a, b);
        EXPECT_EQ(a.value(), c.want) << c.start;
        EXPECT_EQ(b.value(), c.want) << c.start;
    }
}

TEST(ValidationInputTest, OnlyZeroIsRefused) {
    EXPECT_EQ(ValidationInput::notEqual(0.0), QStringLiteral("Must be no equal 0.0"));
    // No value means the number is accepted. 1e-9 shows that the check has no tolerance around
    // zero, and -3.0 that negative numbers pass.
    for (double fine : {0.5, -3.0, 1e-9}) EXPECT_EQ(ValidationInput::notEqual(fine), std::nullopt);
}

}  // namespace
}  // namespace zeltra::testing
