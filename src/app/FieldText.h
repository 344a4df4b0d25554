#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QVariant>

namespace zeltra::app {

// How the text inputs turn typed text into field values and back.
class FieldText : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    explicit FieldText(QObject* parent = nullptr) : QObject(parent) {}

    // A whole number (optional sign, decimal digits, surrounding blanks
    // allowed); 0 for anything else, including an empty text and numbers
    // beyond 64 bits.
    Q_INVOKABLE static qint64 parseInt(const QString& text);
    // A decimal number; 0 for anything that does not parse.
    Q_INVOKABLE static double parseReal(const QString& text);
    // The text an input starts with for a value of the given kind ("text",
    // "int" or "real"); absent values give "". Reals keep their fraction
    // ("2.0", "2.5").
    Q_INVOKABLE static QString textOf(const QVariant& value, const QString& kind);
};

}  // namespace zeltra::app
