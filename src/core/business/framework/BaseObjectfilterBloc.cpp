/*
 * Filters list rows through proxy models, by name and active flag or by one text searched in
 * several roles. The filter fields pass both of their values to the proxy on a change, and the
 * proxy then tests its source rows again. Role names are turned into role numbers beforehand, so
 * the row tests read data by number. Both proxies share the helpers that report the row count and
 * copy one row out as a map.
 */
#include "business/framework/BaseObjectfilterBloc.h"

namespace zeltra {

namespace {
// Keeps a proxy's count property in step with its rows.
template <class Proxy>
void followCount(Proxy* proxy, int& last) {
    // last is a member of the proxy, which is also the connection's context, so the captured
    // reference cannot outlive it. Signals that leave the count as it was, such as a sort, emit
    // nothing.
    auto counted = [proxy, &last] {
        if (proxy->rowCount() == last) return;
        last = proxy->rowCount();
        Q_EMIT proxy->countChanged();
    };
    QObject::connect(proxy, &QAbstractItemModel::rowsInserted, proxy, counted);
    QObject::connect(proxy, &QAbstractItemModel::rowsRemoved, proxy, counted);
    QObject::connect(proxy, &QAbstractItemModel::modelReset, proxy, counted);
    QObject::connect(proxy, &QAbstractItemModel::layoutChanged, proxy, counted);
}

// Roles below Qt::UserRole, such as the display role, are left out of the map.
QVariantMap rowMap(const QAbstractItemModel& model, int row) {
    QVariantMap out;
    if (row < 0 || row >= model.rowCount()) return out;
    const auto roles = model.roleNames();
    const QModelIndex at = model.index(row, 0);
    for (auto it = roles.begin(); it != roles.end(); ++it)
        if (it.key() >= Qt::UserRole)
            out.insert(QString::fromLatin1(it.value()), at.data(it.key()));
    return out;
}
}  // namespace

BaseObjectFilterModel::BaseObjectFilterModel(QObject* parent) : QSortFilterProxyModel(parent) {
    // Connected before followCount, because slots run in connection order: its rowCount() may run
    // the filter, which needs the new role numbers.
    connect(this, &QAbstractItemModel::modelReset, this, &BaseObjectFilterModel::findRoles);
    connect(this, &QSortFilterProxyModel::sourceModelChanged, this,
            &BaseObjectFilterModel::findRoles);
    followCount(this, lastCount_);
}

bool BaseObjectFilterModel::matches(const QString& rowName, bool rowActive, const QString& name,
                                    bool active) {
    // With name "an" and active true, an active "Hanna" passes, while "Anna" fails on letter case
    // and an inactive "Hanna" on the flag.
    return rowActive == active && rowName.contains(name, Qt::CaseSensitive);
}

void BaseObjectFilterModel::findRoles() {
    nameRole_ = activeRole_ = -1;
    if (!sourceModel()) return;
    const auto roles = sourceModel()->roleNames();
    for (auto it = roles.begin(); it != roles.end(); ++it) {
        if (it.value() == "name") nameRole_ = it.key();
        if (it.value() == "active") activeRole_ = it.key();
    }
}

void BaseObjectFilterModel::setFilter(const QString& name, bool active) {
    // The filtering_ test lets the first call through even when it equals the initial values, an
    // empty name and true.
    if (filtering_ && name == name_ && active == active_) return;
    filtering_ = true;
    name_ = name;
    active_ = active;
    invalidateFilter();
}

bool BaseObjectFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const {
    if (!filtering_) return true;
    const QModelIndex at = sourceModel()->index(sourceRow, 0, sourceParent);
    // A model without the name role passes only an empty filter text; one without the active role
    // counts its rows as active.
    const QString rowName = nameRole_ < 0 ? QString() : at.data(nameRole_).toString();
    const bool rowActive = activeRole_ < 0 || at.data(activeRole_).toBool();
    return matches(rowName, rowActive, name_, active_);
}

QVariantMap BaseObjectFilterModel::get(int row) const {
    return rowMap(*this, row);
}

void BaseObjectfilterBloc::init(QAbstractItemModel* rows) {
    // Setting the same source again would reset the proxy and its views for nothing.
    if (filteredList.sourceModel() != rows) filteredList.setSourceModel(rows);
}

void BaseObjectfilterBloc::changeName(const QString& text) {
    name.add(text);
    filteredList.setFilter(name.value(), active.value());
}

void BaseObjectfilterBloc::changeActive(bool flag) {
    active.add(flag);
    filteredList.setFilter(name.value(), active.value());
}

void BaseObjectfilterBloc::dispose() {
    name.close();
    active.close();
}

}  // namespace zeltra

namespace zeltra {

TextFilterModel::TextFilterModel(QObject* parent) : QSortFilterProxyModel(parent) {
    followCount(this, lastCount_);
}

// The role names are looked up in the present source model, so set the source first. Names it does
// not have are dropped; if none remain, a non-empty text matches no row.
void TextFilterModel::setFilter(const std::vector<QByteArray>& roles, const QString& text) {
    roles_.clear();
    if (sourceModel()) {
        const auto names = sourceModel()->roleNames();
        for (const auto& r : roles)
            if (const int role = names.key(r, -1); role >= 0) roles_.push_back(role);
    }
    text_ = text;
    invalidateFilter();
}

bool TextFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const {
    if (text_.isEmpty()) return true;
    const QModelIndex at = sourceModel()->index(sourceRow, 0, sourceParent);
    for (int role : roles_)
        if (at.data(role).toString().contains(text_, Qt::CaseSensitive)) return true;
    return false;
}

QVariantMap TextFilterModel::get(int row) const {
    return rowMap(*this, row);
}

}  // namespace zeltra
