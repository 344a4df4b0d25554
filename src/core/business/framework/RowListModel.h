#pragma once

// Lists reach QML as list models whose roles are the fields of a row model.
//
// A row model is a plain struct described once by a field list:
//
//   #define ZELTRA_ROW_CustomerRow(F) F(QString, objectGuid) F(QString, name) F(bool, active)
//   struct CustomerRow { ZELTRA_ROW(CustomerRow) };
//
// which declares the fields and gives the role names (the field names) and
// the value of a field by its position. RowListModel<Row> holds its rows as
// one shared immutable snapshot: the owner, the model and any stream that
// carries the same rows share it.

#include "foundation/Streams.h"

#include <QAbstractListModel>
#include <QByteArray>
#include <QHash>
#include <QVariant>
#include <QVariantMap>

#include <vector>

#define ZELTRA_ROW_MEMBER(T, N) T N{};
#define ZELTRA_ROW_NAME(T, N) #N,
#define ZELTRA_ROW_GET(T, N) \
    if (i == k++) return QVariant::fromValue(N);

#define ZELTRA_ROW(Row)                                                                            \
    ZELTRA_ROW_##Row(ZELTRA_ROW_MEMBER) /* The field names, in order: the roles of a list model of \
                                           these rows. */                                          \
        static const std::vector<QByteArray>&                                                      \
        fieldNames() {                                                                             \
        static const std::vector<QByteArray> names{ZELTRA_ROW_##Row(ZELTRA_ROW_NAME)};             \
        return names;                                                                              \
    }                                                                                              \
    QVariant field(int i) const {                                                                  \
        int k = 0;                                                                                 \
        ZELTRA_ROW_##Row(ZELTRA_ROW_GET) return {};                                                \
    }                                                                                              \
    bool operator==(const Row&) const = default;

namespace zeltra {

// What QML sees of every row list: the roles, the number of rows and one
// row as a map (for code without a delegate).
class RowListModelBase : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    // The first role; the fields follow in their order.
    static constexpr int kFirstRole = Qt::UserRole + 1;

    explicit RowListModelBase(std::vector<QByteArray> fields, QObject* parent = nullptr);

    int count() const { return rowCount(); }
    QHash<int, QByteArray> roleNames() const override;
    // The role of a field; -1 when the rows have no such field.
    int roleOf(const QByteArray& field) const;
    // Every field of one row by name; empty outside the rows.
    Q_INVOKABLE QVariantMap get(int row) const;
    // The first row whose field has this value; -1 when none.
    Q_INVOKABLE int find(const QString& field, const QVariant& value) const {
        return findRow(*this, field, value);
    }

    // The first row of a list model whose role named `field` has this value;
    // -1 when none or the model has no such role.
    static int findRow(const QAbstractItemModel& model, const QString& field, const QVariant& value);

Q_SIGNALS:
    void countChanged();

protected:
    // Tells views that everything changed (a new snapshot).
    void reset(const std::function<void()>& swap);

private:
    std::vector<QByteArray> fields_;
};

template <class Row>
class RowListModel : public RowListModelBase {
public:
    using Rows = std::vector<Row>;

    explicit RowListModel(QObject* parent = nullptr)
        : RowListModelBase(Row::fieldNames(), parent), rows_(makeSnapshot(Rows{})) {}

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(rows_->size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
            return {};
        const Row& row = (*rows_)[static_cast<std::size_t>(index.row())];
        if (role == Qt::DisplayRole) return row.field(displayField());
        return row.field(role - kFirstRole);
    }

    const Snapshot<Rows>& rows() const { return rows_; }
    const Row& at(int i) const { return (*rows_)[static_cast<std::size_t>(i)]; }

    // A new list: the views start over.
    void setRows(Snapshot<Rows> rows) {
        if (!rows) rows = makeSnapshot(Rows{});
        reset([&] { rows_ = std::move(rows); });
    }
    // One row changed: a copy of the list with that row replaced (the old
    // snapshot stays valid for whoever holds it), and one dataChanged.
    void replaceRow(int i, Row row) {
        if (i < 0 || i >= rowCount()) return;
        Rows copy = *rows_;
        copy[static_cast<std::size_t>(i)] = std::move(row);
        rows_ = makeSnapshot(std::move(copy));
        Q_EMIT dataChanged(index(i), index(i));
    }
    // The row whose field has this value; -1 when none.
    int indexOf(int field, const QVariant& value) const {
        for (std::size_t i = 0; i < rows_->size(); ++i)
            if ((*rows_)[i].field(field) == value) return static_cast<int>(i);
        return -1;
    }

private:
    // The display role shows the "name" field when the rows have one.
    static int displayField() {
        static const int field = [] {
            const auto& names = Row::fieldNames();
            for (std::size_t i = 0; i < names.size(); ++i)
                if (names[i] == "name") return static_cast<int>(i);
            return 0;
        }();
        return field;
    }

    Snapshot<Rows> rows_;
};

}  // namespace zeltra
