/*
 * Converts between typed text and field values. parse() and problem() both work on the text from
 * normalized(), and problem() asks parse() first, so a message appears exactly when no value
 * results. textOf() goes the other way and writes Western digits.
 */
#include "FieldText.h"

#include "i18n/Messages.h"

#include <QRegularExpression>

#include <cmath>

namespace zeltra::app {

namespace {

const QString kInt = QStringLiteral("int");
const QString kReal = QStringLiteral("real");

// The text with Western digits and "." as its decimal mark, without blanks
// and direction marks; the other characters stay as they are.
QString normalized(const QString& text) {
    QString out;
    out.reserve(text.size());
    // Blanks are dropped wherever they stand: "1 250" becomes "1250". The digit branches keep the
    // offset from their zero, so U+0663 gives "3".
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (c >= 0x0660 && c <= 0x0669)
            out += QChar(u'0' + (c - 0x0660));  // Arabic-Indic digits
        else if (c >= 0x06F0 && c <= 0x06F9)
            out += QChar(u'0' + (c - 0x06F0));  // Eastern Arabic-Indic digits
        else if (c == 0x066B)
            out += QLatin1Char('.');  // Arabic decimal separator
        else if (c == 0x200E || c == 0x200F || c == 0x061C || c == 0x202A || c == 0x202B ||
                 c == 0x202C || c == 0x2066 || c == 0x2067 || c == 0x2068 || c == 0x2069)
            continue;  // direction marks
        else if (ch.isSpace())
            continue;
        else
            out += ch;
    }
    return out;
}

}  // namespace

QVariant FieldText::parse(const QString& text, const QString& kind) {
    if (kind != kInt && kind != kReal) return text;
    static const QRegularExpression whole(QStringLiteral("^[+-]?[0-9]+$"));
    static const QRegularExpression decimal(QStringLiteral("^[+-]?([0-9]+(\\.[0-9]*)?|\\.[0-9]+)$"));
    const QString t = normalized(text);
    bool ok = false;
    if (kind == kInt) {
        if (!whole.match(t).hasMatch()) return {};
        // The pattern has settled the form, so only the range can fail: 9223372036854775808 is one
        // too large and gives an invalid value.
        const qint64 v = t.toLongLong(&ok, 10);
        return ok ? QVariant::fromValue<qint64>(v) : QVariant();
    }
    if (!decimal.match(t).hasMatch()) return {};
    const double v = t.toDouble(&ok);
    return ok && std::isfinite(v) ? QVariant(v) : QVariant();
}

QString FieldText::problem(const QString& text, const QString& kind) {
    if (kind != kInt && kind != kReal) return {};
    if (parse(text, kind).isValid()) return {};
    // A text of only blanks or direction marks counts as missing, not as wrong.
    if (normalized(text).isEmpty())
        return Messages::text("fieldNumberMissing");
    return Messages::text(kind == kInt ? "fieldNotWholeNumber" : "fieldNotNumber");
}

QString FieldText::textOf(const QVariant& value, const QString& kind) {
    if (!value.isValid() || value.isNull()) return QString();
    if (kind == kReal) {
        const double d = value.toDouble();
        // A whole value gets one decimal, so 2 becomes "2.0". Others use up to 15 significant
        // digits, which hides binary rounding: 0.1 + 0.2 gives "0.3".
        if (std::isfinite(d) && std::floor(d) == d && std::fabs(d) < 1e15)
            return QString::number(d, 'f', 1);
        return QString::number(d, 'g', 15);
    }
    if (kind == kInt) return QString::number(value.toLongLong());
    return value.toString();
}

}  // namespace zeltra::app
