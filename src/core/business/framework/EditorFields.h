#pragma once

// An editor is described by one field table; everything else follows from it.
//
//   #define ZELTRA_FIELDS_CustomerDataBloc(F)  (one row per line, continued)
//       F(currency, Currency, Int, CurrencyId, Sync)
//       F(maxCreditLimit, MaxCreditLimit, Real, MaxCreditLimit, Queued)
//
//   class CustomerDataBloc : public Bloc {
//       Q_OBJECT
//       ZELTRA_EDITOR_FIELDS(CustomerDataBloc)
//       ...
//       CustomerDataBloc() { exposeFields(); }
//   };
//
// Each row F(name, Setter, Kind, Column, Delivery) gives:
//   - the field stream `name` (ValueStream of the kind, with that delivery);
//   - the property `name` (QVariant: undefined while the stream has no value,
//     null for an absent optional value) and its signal `nameChanged`;
//   - the invokable setter `changeSetter(value)` (from a QML value);
//   - loadFields(record): every stream takes its record column;
//   - saveFields(record): every column with a value takes its stream's value.
//
// Kinds: Int (whole number), OptInt (whole number or absent), Real, Text, Flag,
// Ref (the id of another record where 0 means none: an absent column loads
// as 0, and 0 saves as absent).
//
// The Column may be a member path (`product.Name`), so one table serves an
// editor whose record is a struct of several rows.

#include "foundation/Streams.h"

#include <QString>
#include <QVariant>

#include <cstdint>
#include <optional>
#include <type_traits>

namespace zeltra {

using FieldKind_Int = std::int64_t;
using FieldKind_OptInt = std::optional<std::int64_t>;
using FieldKind_Real = double;
using FieldKind_Text = QString;
using FieldKind_Flag = bool;
using FieldKind_Ref = std::int64_t;

namespace fields {

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

inline QVariant toQml(std::int64_t v) {
    return QVariant::fromValue<qlonglong>(v);
}
inline QVariant toQml(double v) {
    return QVariant(v);
}
inline QVariant toQml(const QString& v) {
    return QVariant(v);
}
inline QVariant toQml(bool v) {
    return QVariant(v);
}
template <class T>
QVariant toQml(const std::optional<T>& v) {
    return v ? toQml(*v) : QVariant::fromValue(nullptr);
}

// The stream's current value for QML: undefined while it has none.
template <class T>
QVariant value(const ValueStream<T>& s) {
    return s.hasValue() ? toQml(*s.valueOrNull()) : QVariant();
}

inline bool absent(const QVariant& v) {
    return !v.isValid() || v.isNull();
}

// A value from QML (numbers may arrive as reals, "no value" as null).
template <class T>
T fromQml(const QVariant& v) {
    if constexpr (std::is_same_v<T, std::int64_t>) {
        return v.toLongLong();
    } else if constexpr (std::is_same_v<T, std::optional<std::int64_t>>) {
        if (absent(v)) return std::nullopt;
        return v.toLongLong();
    } else if constexpr (std::is_same_v<T, double>) {
        return v.toDouble();
    } else if constexpr (std::is_same_v<T, bool>) {
        return v.toBool();
    } else {
        return v.toString();
    }
}

// A record column as the stream's value: an absent optional column gives the
// kind's empty value when the stream cannot be absent.
template <class T, class C>
T fromColumn(const C& column) {
    if constexpr (IsOptional<C>::value && !IsOptional<T>::value)
        return column ? T(*column) : T{};
    else
        return T(column);
}

template <class C, class T>
void toColumn(C& column, const T& value) {
    if constexpr (IsOptional<T>::value && IsOptional<C>::value) {
        if (value)
            column = *value;
        else
            column.reset();
    } else {
        column = value;
    }
}

// How a stream's value is written into its column, by kind.
struct PlainRule {
    template <class C, class T>
    static void save(C& column, const T& value) {
        toColumn(column, value);
    }
};
struct RefRule {
    template <class C>
    static void save(std::optional<C>& column, std::int64_t value) {
        if (value == 0)
            column.reset();
        else
            column = value;
    }
};

}  // namespace fields

using FieldRule_Int = fields::PlainRule;
using FieldRule_OptInt = fields::PlainRule;
using FieldRule_Real = fields::PlainRule;
using FieldRule_Text = fields::PlainRule;
using FieldRule_Flag = fields::PlainRule;
using FieldRule_Ref = fields::RefRule;

// Checks of numeric inputs. notEqual: the error text of a number that must
// not be 0 ("Must be no equal 0.0"); none for any other number. No input of
// the forms requires it today, and no check blocks a save.
struct ValidationInput {
    static std::optional<QString> notEqual(double value) {
        if (value != 0.0) return std::nullopt;
        return QStringLiteral("Must be no equal ") + QString::number(0.0, 'f', 1);
    }
};

}  // namespace zeltra

#define ZELTRA_FIELD_DECL(n, S, K, C, D)                                     \
    Q_PROPERTY(QVariant n READ n##Value NOTIFY n##Changed)                   \
public:                                                                      \
    ::zeltra::ValueStream<::zeltra::FieldKind_##K> n{::zeltra::Delivery::D}; \
    QVariant n##Value() const {                                              \
        return ::zeltra::fields::value(n);                                   \
    }                                                                        \
    Q_INVOKABLE void change##S(const QVariant& v) {                          \
        n.add(::zeltra::fields::fromQml<::zeltra::FieldKind_##K>(v));        \
    }                                                                        \
    Q_SIGNAL void n##Changed();

#define ZELTRA_FIELD_EXPOSE(n, S, K, C, D) expose(n, &Self::n##Changed);
#define ZELTRA_FIELD_LOAD(n, S, K, C, D) \
    n.add(::zeltra::fields::fromColumn<::zeltra::FieldKind_##K>(record.C));
#define ZELTRA_FIELD_SAVE(n, S, K, C, D) \
    if (n.hasValue()) ::zeltra::FieldRule_##K::save(record.C, *n.valueOrNull());

#define ZELTRA_EDITOR_FIELDS(Cls)                                                   \
    ZELTRA_FIELDS_##Cls(ZELTRA_FIELD_DECL) public : template <class Rec>            \
                                                    void                            \
                                                    loadFields(const Rec& record) { \
        ZELTRA_FIELDS_##Cls(ZELTRA_FIELD_LOAD)                                      \
    }                                                                               \
    template <class Rec>                                                            \
    void saveFields(Rec& record) const {                                            \
        ZELTRA_FIELDS_##Cls(ZELTRA_FIELD_SAVE)                                      \
    }                                                                               \
                                                                                    \
private:                                                                            \
    void exposeFields() {                                                           \
        using Self = Cls;                                                           \
        ZELTRA_FIELDS_##Cls(ZELTRA_FIELD_EXPOSE)                                    \
    }                                                                               \
                                                                                    \
public:
