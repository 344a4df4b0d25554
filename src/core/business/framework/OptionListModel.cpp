/*
 * Presents the choices of a drop-down as a list model, with an optional placeholder row in front.
 * The choices come either from a shared OptionList or from a QML list of value and text maps.
 * Changes to the source or to whether a placeholder applies go through rebuild(), which decides if
 * that row is shown. The value look-ups work on the resulting rows, so their answers can change
 * with each rebuild.
 */
#include "business/framework/OptionListModel.h"

#include <QVariantMap>

namespace zeltra {

const std::vector<DropDownEntry>& OptionList::entries() const {
    // The static empty vector keeps the returned reference valid when there are no entries.
    static const std::vector<DropDownEntry> none;
    return entries_ ? *entries_ : none;
}

OptionListModel::OptionListModel(QObject* parent) : QAbstractListModel(parent) {}

int OptionListModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid()) return 0;
    return offset() + shared_.size() + static_cast<int>(own_.size());
}

// Does no range check, so callers must pass a row within rowCount(). After the placeholder come
// the shared entries, then the own ones; rebuild() fills at most one of the two.
OptionListModel::Entry OptionListModel::entry(int row) const {
    if (showPlaceholder_ && row == 0) return {placeholderValue_, placeholderText_};
    row -= offset();
    if (row < shared_.size()) {
        const auto& e = shared_.entries()[static_cast<std::size_t>(row)];
        return {QVariant::fromValue<qlonglong>(e.value), e.text};
    }
    return own_[static_cast<std::size_t>(row - shared_.size())];
}

QVariant OptionListModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Entry e = entry(index.row());
    switch (role) {
        case ValueRole:
            return e.value;
        case TextRole:
        case Qt::DisplayRole:
            return e.text;
        default:
            return {};
    }
}

QHash<int, QByteArray> OptionListModel::roleNames() const {
    return {{ValueRole, "value"}, {TextRole, "text"}};
}

namespace {
// QML may hand a script value over as it is: its list, map or plain form.
QVariant plain(const QVariant& v) {
    // The type is compared by name; any other value, an invalid one included, passes through
    // unchanged.
    if (qstrcmp(v.metaType().name(), "QJSValue") != 0) return v;
    for (QMetaType to : {QMetaType::fromType<QVariantList>(), QMetaType::fromType<QVariantMap>(),
                         QMetaType::fromType<double>(), QMetaType::fromType<QString>()}) {
        // Each attempt starts from a fresh copy, because a failed convert() clears the variant.
        QVariant c = v;
        if (c.convert(to)) return c;
    }
    return {};
}
// A bool is not a number here, so false is never taken for the value 0.
bool isNumber(const QVariant& v) {
    switch (v.metaType().id()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Long:
        case QMetaType::ULong:
        case QMetaType::Double:
        case QMetaType::Float:
            return true;
        default:
            return false;
    }
}
}  // namespace

bool OptionListModel::same(const QVariant& a, const QVariant& b) {
    if (absent(a) || absent(b)) return absent(a) && absent(b);
    // QML may send a whole number as a real, so 3 and 3.0 must count as the same value.
    if (isNumber(a) && isNumber(b)) return a.toDouble() == b.toDouble();
    return a == b;
}

void OptionListModel::setSource(const QVariant& source) {
    source_ = plain(source);
    Q_EMIT sourceChanged();
    rebuild();
}

void OptionListModel::setPlaceholder(const QVariant& placeholder) {
    const QVariantMap p = plain(placeholder).toMap();
    // An empty or absent map removes the placeholder.
    hasPlaceholder_ = !p.isEmpty();
    placeholderValue_ = p.value(QStringLiteral("value"));
    placeholderText_ = p.value(QStringLiteral("text")).toString();
    Q_EMIT placeholderChanged();
    rebuild();
}

void OptionListModel::setHasPlaceholder(bool has) {
    if (hasPlaceholder_ == has) return;
    hasPlaceholder_ = has;
    Q_EMIT placeholderChanged();
    rebuild();
}

void OptionListModel::setPlaceholderValue(const QVariant& value) {
    placeholderValue_ = plain(value);
    Q_EMIT placeholderChanged();
    rebuild();
}

void OptionListModel::setPlaceholderText(const QString& text) {
    placeholderText_ = text;
    Q_EMIT placeholderChanged();
    // The text has no part in deciding whether the row is shown, so repainting row 0 is enough and
    // the view keeps its state.
    if (showPlaceholder_) Q_EMIT dataChanged(index(0), index(0));
}

void OptionListModel::setOptional(bool optional) {
    if (optional_ == optional) return;
    optional_ = optional;
    Q_EMIT optionalChanged();
    rebuild();
}

// Shows the placeholder only if no entry has its value or the value 0, and the list is empty or
// optional. With entries 1 and 2 and placeholder value 0, an optional list has three rows and a
// required one two; with entries 0 and 1 the placeholder stays hidden either way.
void OptionListModel::rebuild() {
    beginResetModel();
    shared_ = {};
    own_.clear();
    // An absent source means the choices have not arrived yet, and adoptValue() then proposes
    // nothing; an empty list does count as ready.
    ready_ = !absent(source_);
    if (source_.metaType() == QMetaType::fromType<OptionList>()) {
        shared_ = source_.value<OptionList>();
    } else if (source_.canConvert<QVariantList>()) {
        for (const QVariant& item : source_.toList()) {
            const QVariantMap m = plain(item).toMap();
            own_.push_back(
                {m.value(QStringLiteral("value")), m.value(QStringLiteral("text")).toString()});
        }
    }
    showPlaceholder_ = false;
    if (hasPlaceholder_) {
        const QVariant value = placeholderValue_;
        const int n = shared_.size() + static_cast<int>(own_.size());
        bool hasValue = false;
        bool hasZero = false;
        showPlaceholder_ = false;  // entry() must not count it while scanning
        for (int i = 0; i < n && !(hasValue && hasZero); ++i) {
            const QVariant v = entry(i).value;
            hasValue = hasValue || same(v, value);
            hasZero = hasZero || (!absent(v) && isNumber(v) && v.toDouble() == 0.0);
        }
        showPlaceholder_ = !hasValue && !hasZero && (n == 0 || optional_);
    }
    endResetModel();
    ++revision_;
    Q_EMIT revisionChanged();
}

QVariant OptionListModel::valueAt(int row) const {
    if (row < 0 || row >= rowCount()) return {};
    return entry(row).value;
}

QString OptionListModel::textAt(int row) const {
    if (row < 0 || row >= rowCount()) return {};
    return entry(row).text;
}

// The first match wins when values repeat; -1 means that no row has the value.
int OptionListModel::indexOfValue(const QVariant& value) const {
    const QVariant v = plain(value);
    for (int i = 0, n = rowCount(); i < n; ++i)
        if (same(entry(i).value, v)) return i;
    return -1;
}

// An absent or zero value is shown as the first row: with entries 5 and 7, 0 gives 5. Other values
// come back as they are, even if no row has them.
QVariant OptionListModel::shownValue(const QVariant& value) const {
    const QVariant v = plain(value);
    const bool zero = !absent(v) && isNumber(v) && v.toDouble() == 0.0;
    if ((absent(v) || zero) && rowCount() > 0) return entry(0).value;
    return v;
}

// Gives the value a required field should take over because the drop-down already shows it; an
// invalid result means there is nothing to change. With entries 5 and 7, an absent value gives 5,
// while 7 gives an invalid result.
QVariant OptionListModel::adoptValue(const QVariant& value) const {
    if (optional_ || !ready_) return {};
    const QVariant shown = shownValue(value);
    if (absent(shown) || same(shown, plain(value))) return {};
    return shown;
}

// Returns row numbers rather than entries, at most limit of them. Letter case is ignored, an empty
// text takes the first rows, and a shown placeholder is searched too.
QList<int> OptionListModel::search(const QString& text, int limit) const {
    QList<int> rows;
    for (int i = 0, n = rowCount(); i < n && rows.size() < limit; ++i)
        if (text.isEmpty() || entry(i).text.contains(text, Qt::CaseInsensitive)) rows.push_back(i);
    return rows;
}

}  // namespace zeltra
