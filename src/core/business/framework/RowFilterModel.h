#pragma once

// The rows of a RowListModel that match a text, for lists that can hold a
// whole catalogue.
//
// A QSortFilterProxyModel filters incrementally: a new filter text removes
// and inserts the changed rows range by range, and with 100,000 rows whose
// matches are scattered that is tens of thousands of signals (seconds per
// keystroke). Here the matching rows are one vector of source rows: the
// match reads the row structs directly, a text that extends the previous one
// only re-checks the rows shown, and the views get one reset per change.

#include "business/framework/RowListModel.h"

#include <QAbstractListModel>
#include <QString>
#include <QVariantMap>

#include <numeric>
#include <vector>

namespace zeltra {

class RowFilterModelBase : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    explicit RowFilterModelBase(RowListModelBase* source, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    int count() const { return rowCount(); }
    // Every field of one shown row by name; empty outside the rows.
    Q_INVOKABLE QVariantMap get(int row) const;
    // The first shown row whose field has this value; -1 when none.
    Q_INVOKABLE int find(const QString& field, const QVariant& value) const {
        return RowListModelBase::findRow(*this, field, value);
    }
    // The source row of a shown row; -1 outside the rows.
    int sourceRow(int row) const;
    // The shown row of a source row; -1 when it is not shown.
    int shownRow(int sourceRow) const;
    const QString& text() const { return text_; }
    void setText(const QString& text);

Q_SIGNALS:
    void countChanged();

protected:
    // Whether source row i matches the text.
    virtual bool matches(int sourceRow, const QString& text) const = 0;
    // Whether every row is shown without asking matches(): by default while
    // the text is empty. A filter with criteria besides the text says so.
    virtual bool showsEveryRow() const { return text_.isEmpty(); }
    // Whether a change of these roles can decide whether a row matches. When
    // it cannot, a changed row keeps its place and the views get its
    // dataChanged (they keep their scroll position); otherwise the rows are
    // filtered again.
    virtual bool changeCanMoveRows(const QList<int>& roles) const {
        Q_UNUSED(roles);
        return true;
    }
    // Filters every row again (the criteria changed), with this text.
    void refilterWith(const QString& text);

private:
    void refilter(bool narrowing);
    void passChanges(const QModelIndex& first, const QModelIndex& last, const QList<int>& roles);

    RowListModelBase* source_;
    QString text_;
    std::vector<int> shown_;
    std::vector<int> spare_;  // the list shown before, kept for its room
    // For each source row its shown row, or -1.
    std::vector<int> position_;
};

// `Match` is a callable bool(const Row&, const QString& text); the empty
// text shows every row.
template <class Row, class Match>
class RowFilterModel : public RowFilterModelBase {
public:
    RowFilterModel(RowListModel<Row>* source, Match match, QObject* parent = nullptr)
        : RowFilterModelBase(source, parent), rows_(source), match_(std::move(match)) {}

protected:
    bool matches(int sourceRow, const QString& text) const override {
        return match_(rows_->at(sourceRow), text);
    }

private:
    RowListModel<Row>* rows_;
    Match match_;
};

}  // namespace zeltra
