/*
 * Offers part of a row list by keeping the accepted source row numbers in source order, together
 * with the inverse map, so values are read through the source and not copied. A reset of the
 * source, a change that may move rows, or a new text rebuilds both vectors within one model reset.
 * Other changes are passed on with translated row numbers.
 */
#include "business/framework/RowFilterModel.h"

namespace zeltra {

RowFilterModelBase::RowFilterModelBase(RowListModelBase* source, QObject* parent)
    : QAbstractListModel(parent), source_(source) {
    // New rows, or a row changed: filter them all again.
    connect(source_, &QAbstractItemModel::modelReset, this, [this] { refilter(false); });
    connect(source_, &QAbstractItemModel::dataChanged, this, &RowFilterModelBase::passChanges);
    // Virtual calls made here stop at this class because the derived part is not built yet. The
    // text is empty, so the default showsEveryRow() is true and the pure virtual matches() is not
    // reached.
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
    // A row outside the list becomes -1, for which the source returns an empty map.
    return source_->get(sourceRow(row));
}

int RowFilterModelBase::sourceRow(int row) const {
    if (row < 0 || row >= rowCount()) return -1;
    return shown_[static_cast<std::size_t>(row)];
}

int RowFilterModelBase::shownRow(int sourceRow) const {
    if (sourceRow < 0 || static_cast<std::size_t>(sourceRow) >= position_.size()) return -1;
    return position_[static_cast<std::size_t>(sourceRow)];
}

void RowFilterModelBase::passChanges(const QModelIndex& first, const QModelIndex& last,
                                     const QList<int>& roles) {
    if (changeCanMoveRows(roles)) {
        refilter(false);
        return;
    }
    // Neighbouring source rows may be apart here or hidden, so each shown row gets its own signal:
    // if only 3 and 5 of rows 3 to 5 are shown, two are emitted.
    for (int i = first.row(); i <= last.row(); ++i)
        if (const int row = shownRow(i); row >= 0) Q_EMIT dataChanged(index(row), index(row), roles);
}

void RowFilterModelBase::setText(const QString& text) {
    if (text == text_) return;
    // A longer text that holds the previous one matches a subset of its rows.
    const bool narrowing = !text_.isEmpty() && text.contains(text_);
    // From "ab" to "cab" only the shown rows are asked again; from "ab" to "a", all of them. This
    // needs a match that, once it rejects a text, also rejects longer texts containing it.
    text_ = text;
    refilter(narrowing);
}

void RowFilterModelBase::refilterWith(const QString& text) {
    text_ = text;
    refilter(false);
}

void RowFilterModelBase::refilter(bool narrowing) {
    const int before = rowCount();
    // The previous list's room is used again: a list of 100,000 rows in fresh
    // memory costs about a millisecond before a row is written.
    std::vector<int> rows = std::move(spare_);
    rows.clear();
    if (showsEveryRow()) {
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
    std::swap(shown_, rows);
    spare_ = std::move(rows);
    // The inverse of shown_: with four source rows and shown_ {1, 3} it becomes {-1, 0, -1, 1}.
    position_.assign(static_cast<std::size_t>(source_->rowCount()), -1);
    for (std::size_t k = 0; k < shown_.size(); ++k)
        position_[static_cast<std::size_t>(shown_[k])] = static_cast<int>(k);
    endResetModel();
    if (rowCount() != before) Q_EMIT countChanged();
}

}  // namespace zeltra
