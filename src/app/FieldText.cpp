#include "FieldText.h"

#include <QRegularExpression>

#include <cmath>

namespace zeltra::app {

qint64 FieldText::parseInt(const QString& text) {
    static const QRegularExpression whole(QStringLiteral("^[+-]?[0-9]+$"));
    const QString t = text.trimmed();
    if (!whole.match(t).hasMatch()) return 0;
    bool ok = false;
    const qint64 v = t.toLongLong(&ok, 10);
    return ok ? v : 0;
}

double FieldText::parseReal(const QString& text) {
    static const QRegularExpression number(
        QStringLiteral("^[+-]?([0-9]+(\\.[0-9]*)?|\\.[0-9]+)([eE][+-]?[0-9]+)?$"));
    const QString t = text.trimmed();
    if (!number.match(t).hasMatch()) return 0;
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0;
}

QString FieldText::textOf(const QVariant& value, const QString& kind) {
    if (!value.isValid() || value.isNull()) return QString();
    if (kind == QLatin1String("real")) {
        const double d = value.toDouble();
        if (std::isfinite(d) && std::floor(d) == d && std::fabs(d) < 1e15)
            return QString::number(d, 'f', 1);
        return QString::number(d, 'g', 15);
    }
    if (kind == QLatin1String("int")) return QString::number(value.toLongLong());
    return value.toString();
}

}  // namespace zeltra::app
