#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QVariant>

namespace zeltra::app {

// How the text inputs turn typed text into field values and back.
//
// A number is written with Western (0-9) or Arabic-Indic (٠-٩, ۰-۹) digits,
// an optional sign, and for a real number one decimal mark, "." or the
// Arabic "٫"; blanks around it and the direction marks an Arabic keyboard
// puts in are ignored. Anything else (letters, grouping marks, an exponent,
// an empty text) is not a number: the input says why and sends nothing, so
// a value is never replaced behind the user's back.
class FieldText : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    explicit FieldText(QObject* parent = nullptr) : QObject(parent) {}

    // The value of a text for a kind ("int", "real"; any other kind gives the
    // text itself): a number, or undefined when the text is not one.
    Q_INVOKABLE static QVariant parse(const QString& text, const QString& kind);
    // Why the text is not a value of the kind, in the current language; ""
    // when it is one.
    Q_INVOKABLE static QString problem(const QString& text, const QString& kind);
    // The text an input starts with for a value of the given kind ("text",
    // "int" or "real"); absent values give "". Reals keep their fraction
    // ("2.0", "2.5").
    Q_INVOKABLE static QString textOf(const QVariant& value, const QString& kind);
};

}  // namespace zeltra::app
