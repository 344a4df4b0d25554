#pragma once

#include "db/AppRepository.h"
#include "foundation/Streams.h"

#include <QAbstractListModel>
#include <QMetaType>
#include <QVariant>

#include <vector>

namespace zeltra {

// The options of a drop-down as the state objects hand them to QML: one
// shared immutable list of entries, copied by pointer.
class OptionList {
    Q_GADGET
    Q_PROPERTY(int size READ size)
public:
    OptionList() = default;
    explicit OptionList(std::vector<DropDownEntry> entries)
        : entries_(makeSnapshot(std::move(entries))) {}

    int size() const { return entries_ ? static_cast<int>(entries_->size()) : 0; }
    const std::vector<DropDownEntry>& entries() const;
    bool operator==(const OptionList& o) const { return entries_ == o.entries_; }

private:
    Snapshot<std::vector<DropDownEntry>> entries_;
};

// A stream of option lists reads in QML as an OptionList, or undefined while
// none was pushed.
inline QVariant optionsValue(const ValueStream<OptionList>& s) {
    return s.hasValue() ? QVariant::fromValue(s.value()) : QVariant();
}

// Each stream whose value is not among the options takes the first option's
// value (a new record's 0, or a value the options no longer hold); a value
// among them is kept. With no options nothing changes.
template <class... S>
void assignInitialValue(const OptionList& options, S&... streams) {
    const auto& entries = options.entries();
    if (entries.empty()) return;
    const auto fix = [&entries](auto& stream) {
        for (const auto& e : entries)
            if (e.value == stream.value()) return;
        stream.add(entries.front().value);
    };
    (fix(streams), ...);
}

// An editor's drop-down lists are described by one table, like its fields:
//
//   #define ZELTRA_OPTIONS_WarehouseDataBloc(O) O(employeesList, getEmployeesList())
//
// Each row O(name, read) gives the stream `name` of option lists, the
// property `name` (undefined until the options are read) and its signal
// `nameChanged`, and loadOptions(repository) reads every list with
// `repository.read`. exposeOptions() goes in the constructor. For a read on
// the database thread: readOptions(repository) (static, touches no editor)
// gives the lists in table order, and pushOptions(lists) hands them over.
struct OptionLists {
    std::vector<OptionList> lists;
};
#define ZELTRA_OPTION_DECL(n, read)                                     \
    Q_PROPERTY(QVariant n READ n##Value NOTIFY n##Changed)              \
public:                                                                 \
    ::zeltra::ValueStream<::zeltra::OptionList> n;                      \
    QVariant n##Value() const { return ::zeltra::optionsValue(n); }     \
    Q_SIGNAL void n##Changed();
#define ZELTRA_OPTION_EXPOSE(n, read) expose(n, &Self::n##Changed);
#define ZELTRA_OPTION_LOAD(n, read) n.add(::zeltra::OptionList(repository.read));
#define ZELTRA_OPTION_READ(n, read) out.lists.emplace_back(repository.read);
#define ZELTRA_OPTION_PUSH(n, read) n.add(options.lists.at(i++));

#define ZELTRA_EDITOR_OPTIONS(Cls)                                    \
    ZELTRA_OPTIONS_##Cls(ZELTRA_OPTION_DECL) public :                 \
    void loadOptions(::zeltra::AppRepository& repository) {           \
        ZELTRA_OPTIONS_##Cls(ZELTRA_OPTION_LOAD)                      \
    }                                                                 \
    static ::zeltra::OptionLists readOptions(                         \
        ::zeltra::AppRepository& repository) {                        \
        ::zeltra::OptionLists out;                                    \
        ZELTRA_OPTIONS_##Cls(ZELTRA_OPTION_READ) return out;          \
    }                                                                 \
    void pushOptions(const ::zeltra::OptionLists& options) {          \
        std::size_t i = 0;                                            \
        ZELTRA_OPTIONS_##Cls(ZELTRA_OPTION_PUSH)                      \
    }                                                                 \
                                                                      \
private:                                                              \
    void exposeOptions() {                                            \
        using Self = Cls;                                             \
        ZELTRA_OPTIONS_##Cls(ZELTRA_OPTION_EXPOSE)                    \
    }                                                                 \
                                                                      \
public:

// The model behind every drop-down: the options of `source` (an OptionList or
// a list of {value, text} maps) and the rules that decide what is offered and
// shown.
//
// - `placeholder` ({value, text}; value null for "no value") is offered first
//   when no option has its value, no option has the value 0, and either the
//   options are empty or the field is `optional`.
// - The shown value is the field's value, or the first option's value when
//   the field's value is 0 or absent.
// - A field that is not optional takes the shown value (adoptValue).
class OptionListModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(QVariant source READ source WRITE setSource NOTIFY sourceChanged)
    // The placeholder entry: offered when hasPlaceholder (rules above).
    Q_PROPERTY(
        bool hasPlaceholder READ hasPlaceholder WRITE setHasPlaceholder NOTIFY placeholderChanged)
    Q_PROPERTY(QVariant placeholderValue READ placeholderValue WRITE setPlaceholderValue NOTIFY
                   placeholderChanged)
    Q_PROPERTY(QString placeholderText READ placeholderText WRITE setPlaceholderText NOTIFY
                   placeholderChanged)
    Q_PROPERTY(bool optional READ optional WRITE setOptional NOTIFY optionalChanged)
    // True once a source has been given.
    Q_PROPERTY(bool ready READ ready NOTIFY revisionChanged)
    Q_PROPERTY(int count READ count NOTIFY revisionChanged)
    // Changes whenever the offered options change (bindings read it to follow).
    Q_PROPERTY(int revision READ revision NOTIFY revisionChanged)
public:
    enum Role { ValueRole = Qt::UserRole + 1, TextRole };

    explicit OptionListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    QVariant source() const { return source_; }
    void setSource(const QVariant& source);
    // A {value, text} map, or nothing for no placeholder.
    void setPlaceholder(const QVariant& placeholder);
    bool hasPlaceholder() const { return hasPlaceholder_; }
    void setHasPlaceholder(bool has);
    QVariant placeholderValue() const { return placeholderValue_; }
    void setPlaceholderValue(const QVariant& value);
    QString placeholderText() const { return placeholderText_; }
    void setPlaceholderText(const QString& text);
    bool optional() const { return optional_; }
    void setOptional(bool optional);
    bool ready() const { return ready_; }
    int count() const { return rowCount(); }
    int revision() const { return revision_; }

    Q_INVOKABLE QVariant valueAt(int row) const;
    Q_INVOKABLE QString textAt(int row) const;
    // The row holding this value (absent matches absent); -1 when none.
    Q_INVOKABLE int indexOfValue(const QVariant& value) const;
    // What the drop-down shows for the field's value.
    Q_INVOKABLE QVariant shownValue(const QVariant& value) const;
    // The value a non-optional field must take so that it holds what is
    // shown; undefined when it already does (or is optional).
    Q_INVOKABLE QVariant adoptValue(const QVariant& value) const;
    // The rows whose text contains the text (any letter case), at most
    // `limit`: what a searchable popup lists.
    Q_INVOKABLE QList<int> search(const QString& text, int limit = 200) const;

    static bool absent(const QVariant& v) { return !v.isValid() || v.isNull(); }
    static bool same(const QVariant& a, const QVariant& b);

Q_SIGNALS:
    void sourceChanged();
    void placeholderChanged();
    void optionalChanged();
    void revisionChanged();

private:
    struct Entry {
        QVariant value;
        QString text;
    };
    int offset() const { return showPlaceholder_ ? 1 : 0; }
    Entry entry(int row) const;
    void rebuild();

    QVariant source_;
    bool hasPlaceholder_ = false;
    QVariant placeholderValue_;
    QString placeholderText_;
    bool optional_ = false;
    bool ready_ = false;
    int revision_ = 0;
    // The options: a shared list, or the entries of a list of maps.
    OptionList shared_;
    std::vector<Entry> own_;
    bool showPlaceholder_ = false;
};

}  // namespace zeltra

Q_DECLARE_METATYPE(zeltra::OptionList)
