/*
 * Numbers the fields of a row as model roles, kFirstRole plus the field's position, and builds the
 * lookups by name and the row maps on that numbering. Values come through the virtual data(), so
 * the code here needs no row type.
 */
#include "business/framework/RowListModel.h"

namespace zeltra {

RowListModelBase::RowListModelBase(std::vector<QByteArray> fields, QObject* parent)
    : QAbstractListModel(parent), fields_(std::move(fields)) {}

QHash<int, QByteArray> RowListModelBase::roleNames() const {
    QHash<int, QByteArray> roles;
    for (std::size_t i = 0; i < fields_.size(); ++i)
        roles.insert(kFirstRole + static_cast<int>(i), fields_[i]);
    return roles;
}

int RowListModelBase::roleOf(const QByteArray& field) const {
    for (std::size_t i = 0; i < fields_.size(); ++i)
        if (fields_[i] == field) return kFirstRole + static_cast<int>(i);
    return -1;
}

QVariantMap RowListModelBase::get(int row) const {
    QVariantMap out;
    if (row < 0 || row >= rowCount()) return out;
    const QModelIndex at = index(row);
    for (std::size_t i = 0; i < fields_.size(); ++i)
        out.insert(QString::fromLatin1(fields_[i]), data(at, kFirstRole + static_cast<int>(i)));
    return out;
}

int RowListModelBase::findRow(const QAbstractItemModel& model, const QString& field,
                              const QVariant& value) {
    // The role is looked up in the given model's own names, so a filter model can be searched too,
    // over just the rows it shows.
    const int role = model.roleNames().key(field.toUtf8(), -1);
    if (role < 0) return -1;
    for (int row = 0, n = model.rowCount(); row < n; ++row)
        if (model.data(model.index(row, 0), role) == value) return row;
    return -1;
}

// The swap must run between the two reset calls, and the old count be read before it: replacing 3
// rows with 3 others emits no countChanged.
void RowListModelBase::reset(const std::function<void()>& swap) {
    const int before = rowCount();
    beginResetModel();
    swap();
    endResetModel();
    if (rowCount() != before) Q_EMIT countChanged();
}

}  // namespace zeltra
