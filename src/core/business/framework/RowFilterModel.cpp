#include "business/framework/RowFilterModel.h"

namespace zeltra {

RowFilterModelBase::RowFilterModelBase(RowListModelBase* source, QObject* parent)
    : QAbstractListModel(parent), source_(source) {
    // New rows, or a row changed: filter them all again.
    connect(source_, &QAbstractItemModel::modelReset, this, [this] { refilter(false); });
    connect(source_, &QAbstractItemModel::dataChanged, this, [this] { refilter(false); });
    refilter(false);
}

int RowFilterModelBase::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(shown_.size());
}

QVariant RowFilterModelBase::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    return source_->data(source_->index(shown_[static_cast<std::size_t>(index.row())]), role);
}

QHash<int, QByteArray> RowFilterModelBase::roleNames() const {
    return source_->roleNames();
}

QVariantMap RowFilterModelBase::get(int row) const {
    return source_->get(sourceRow(row));
}

int RowFilterModelBase::sourceRow(int row) const {
    if (row < 0 || row >= rowCount()) return -1;
    return shown_[static_cast<std::size_t>(row)];
}

void RowFilterModelBase::setText(const QString& text) {
    if (text == text_) return;
    // A longer text that holds the previous one matches a subset of its rows.
    const bool narrowing = !text_.isEmpty() && text.contains(text_);
    text_ = text;
    refilter(narrowing);
}

void RowFilterModelBase::refilter(bool narrowing) {
    const int before = rowCount();
    std::vector<int> rows;
    if (text_.isEmpty()) {
        rows.resize(static_cast<std::size_t>(source_->rowCount()));
        std::iota(rows.begin(), rows.end(), 0);
    } else if (narrowing) {
        for (const int i : shown_)
            if (matches(i, text_)) rows.push_back(i);
    } else {
        for (int i = 0, n = source_->rowCount(); i < n; ++i)
            if (matches(i, text_)) rows.push_back(i);
    }
    beginResetModel();
    shown_ = std::move(rows);
    endResetModel();
    if (rowCount() != before) Q_EMIT countChanged();
}

}  // namespace zeltra
