#pragma once

#include "foundation/Streams.h"

#include <QSortFilterProxyModel>
#include <QString>
#include <QVariantMap>

namespace zeltra {

// The rows of a list model shown through the name-and-active filter: rows
// whose "name" contains the name (same letter case; the empty text matches
// all) and whose "active" equals the flag, in their order. Until the filter
// is first set every row passes. A change of the filter removes and inserts
// rows; it never resets the view.
class BaseObjectFilterModel : public QSortFilterProxyModel {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    explicit BaseObjectFilterModel(QObject* parent = nullptr);

    static bool matches(const QString& rowName, bool rowActive, const QString& name, bool active);

    void setFilter(const QString& name, bool active);
    bool filtering() const { return filtering_; }
    int count() const { return rowCount(); }
    // Every role of one row by name; empty outside the rows.
    Q_INVOKABLE QVariantMap get(int row) const;

Q_SIGNALS:
    void countChanged();

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    void findRoles();

    bool filtering_ = false;
    QString name_;
    bool active_ = true;
    int nameRole_ = -1;
    int activeRole_ = -1;
    int lastCount_ = 0;
};

// The name-and-active filter behind the entity lists: the two filter fields
// and the filtered rows of the list model given to init(). After init() the
// rows are unfiltered; the filter applies from the first change of either
// field.
class BaseObjectfilterBloc {
public:
    ValueStream<QString> name{QString()};
    ValueStream<bool> active{true};
    BaseObjectFilterModel filteredList;

    // rows: a model with the roles "name" and "active"; not owned.
    void init(QAbstractItemModel* rows);
    void changeName(const QString& text);
    void changeActive(bool flag);
    void dispose();
};

}  // namespace zeltra

namespace zeltra {

// The rows of a list model whose text in any of the given roles contains the
// filter text (same letter case; the empty text matches all), in order.
class TextFilterModel : public QSortFilterProxyModel {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    explicit TextFilterModel(QObject* parent = nullptr);

    void setFilter(const std::vector<QByteArray>& roles, const QString& text);
    int count() const { return rowCount(); }
    Q_INVOKABLE QVariantMap get(int row) const;

Q_SIGNALS:
    void countChanged();

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    std::vector<int> roles_;
    QString text_;
    int lastCount_ = 0;
};

}  // namespace zeltra
