/*
 * Gives form tests a QML-bindable object whose state the test can both feed and inspect. QML reads
 * a property through its getter, which takes the latest value of the matching stream. QML writes
 * through a change method, which logs the call and, except for the flag, puts the value into that
 * stream. The streams and the log are public, so a test can also deliver values itself and then
 * compare what the form sent.
 */
#pragma once

#include "foundation/Bloc.h"

#include <QVariant>
#include <QVariantList>

#include <utility>
#include <vector>

namespace zeltra::uitest {

// A screen-state object of the kind the forms bind to, recording every call
// of its setters. Fields without a value read as undefined in QML.
class FormBloc : public Bloc {
    Q_OBJECT
    Q_PROPERTY(QVariant count READ count NOTIFY countChanged)
    Q_PROPERTY(QVariant price READ price NOTIFY priceChanged)
    Q_PROPERTY(QVariant name READ name NOTIFY nameChanged)
    Q_PROPERTY(QVariant choice READ choice NOTIFY choiceChanged)
    Q_PROPERTY(QVariant options READ options NOTIFY optionsChanged)
    Q_PROPERTY(QVariant flag READ flag NOTIFY flagChanged)

public:
    // A new property needs its line here too: nothing else in this class emits the changed
    // signals.
    FormBloc() {
        expose(count_, &FormBloc::countChanged);
        expose(price_, &FormBloc::priceChanged);
        expose(name_, &FormBloc::nameChanged);
        expose(choice_, &FormBloc::choiceChanged);
        expose(options_, &FormBloc::optionsChanged);
        expose(flag_, &FormBloc::flagChanged);
    }

    ValueStream<qint64> count_;
    ValueStream<double> price_;
    ValueStream<QString> name_;
    ValueStream<QVariant> choice_;  // a number, or null for "none"
    // No change method feeds this one; a test adds the list directly, for instance one built by
    // optionsOf().
    ValueStream<QVariantList> options_;
    ValueStream<bool> flag_;

    std::vector<std::pair<QString, QVariant>> calls;

    QVariant count() const { return of(count_); }
    QVariant price() const { return of(price_); }
    QVariant name() const { return of(name_); }
    QVariant choice() const { return of(choice_); }
    QVariant options() const { return of(options_); }
    QVariant flag() const { return of(flag_); }

    Q_INVOKABLE void changeCount(qint64 v) {
        // Logged before the stream is touched, so the call is already in the list when anything
        // reacts to the new value.
        record("count", v);
        count_.add(v);
    }
    Q_INVOKABLE void changePrice(double v) {
        record("price", v);
        price_.add(v);
    }
    Q_INVOKABLE void changeName(const QString& v) {
        record("name", v);
        name_.add(v);
    }
    Q_INVOKABLE void changeChoice(const QVariant& v) {
        record("choice", v);
        choice_.add(v);
    }
    // flag() keeps its earlier value after this call until the test adds one to flag_.
    Q_INVOKABLE void changeFlag(bool v) { record("flag", v); }  // shown only when delivered

    // As an editor's save: counted; answers saved() when `saveWrites`.
    int saves = 0;
    bool saveWrites = false;
    Q_INVOKABLE void save() {
        // Counted even when saveWrites is false, so a save that was asked for but not answered
        // still shows. Saves do not enter calls.
        ++saves;
        if (saveWrites) Q_EMIT saved();
    }

    // The calls of one setter, in order.
    QVariantList callsOf(const QString& field) const {
        // Repeats are kept: changeCount(2), changeName("a"), changeCount(2) gives [2, 2] for
        // "count". A field never set gives an empty list.
        QVariantList out;
        for (const auto& [f, v] : calls)
            if (f == field) out << v;
        return out;
    }

Q_SIGNALS:
    void countChanged();
    void priceChanged();
    void nameChanged();
    void choiceChanged();
    void optionsChanged();
    void flagChanged();
    void saved();

private:
    template <class S>
    static QVariant of(const S& s) {
        // The hasValue() test comes first because an empty stream has nothing to read; the invalid
        // QVariant returned instead is what QML sees as undefined.
        return s.hasValue() ? QVariant::fromValue(s.value()) : QVariant();
    }
    void record(const char* field, const QVariant& v) {
        calls.emplace_back(QString::fromLatin1(field), v);
    }
};

// Option entries {value, text}.
inline QVariantList optionsOf(std::initializer_list<std::pair<QVariant, QString>> entries) {
    // Entry order is kept, so {1, "One"} given first becomes the map {value: 1, text: "One"} at
    // index 0.
    QVariantList list;
    for (const auto& [value, text] : entries)
        list << QVariantMap{{QStringLiteral("value"), value}, {QStringLiteral("text"), text}};
    return list;
}

}  // namespace zeltra::uitest
