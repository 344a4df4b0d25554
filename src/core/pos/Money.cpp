/*
 * Turns amounts and quantities into the text shown to the user, and amounts into whole minor units
 * and back. A CurrencyFormat built from a store record, or restored from a variant map, supplies
 * the number of decimals that both the rounding and the power-of-ten scale rest on. The same
 * format must therefore be used in both directions: 325 minor units read with no decimals would be
 * 325, not 3.25.
 */
#include "pos/Money.h"

#include "i18n/Messages.h"

#include <algorithm>
#include <cmath>

namespace zeltra {

int currencyDecimals(const QString& code) {
    // The currencies whose cash is not counted in hundredths.
    static const struct {
        const char* code;
        int decimals;
    } kOthers[] = {
        {"BHD", 3}, {"CLP", 0}, {"IQD", 0}, {"IRR", 0}, {"ISK", 0}, {"JOD", 3}, {"JPY", 0},
        {"KRW", 0}, {"KWD", 3}, {"LBP", 0}, {"LYD", 3}, {"OMR", 3}, {"SOS", 0}, {"SYP", 0},
        {"TND", 3}, {"VND", 0}, {"YER", 0},
    };
    // Codes match whatever their case or surrounding blanks, so " kwd " gives 3; an empty or
    // unlisted code falls through to 2.
    const QString upper = code.trimmed().toUpper();
    for (const auto& c : kOthers)
        if (upper == QLatin1String(c.code)) return c.decimals;
    return 2;
}

// The symbol stays empty here, so moneyText writes the code after the number.
CurrencyFormat CurrencyFormat::of(const StoreCurrencyMapping& record) {
    CurrencyFormat f;
    f.id = record.CurrencyId;
    f.code = record.CurrencyCode.trimmed().toUpper();
    f.decimals = currencyDecimals(f.code);
    return f;
}

CurrencyFormat CurrencyFormat::find(const std::vector<StoreCurrencyMapping>& records,
                                    std::int64_t id) {
    const auto it = std::find_if(records.begin(), records.end(),
                                 [id](const StoreCurrencyMapping& r) { return r.CurrencyId == id; });
    if (it != records.end()) return of(*it);
    CurrencyFormat unknown;
    // The id is kept although no record matched, so the caller can still tell which currency was
    // asked for.
    unknown.id = id;
    return unknown;
}

QVariantMap CurrencyFormat::toVariant() const {
    return {{QStringLiteral("id"), QVariant::fromValue(static_cast<qint64>(id))},
            {QStringLiteral("code"), code},
            {QStringLiteral("symbol"), symbol},
            {QStringLiteral("decimals"), decimals}};
}

CurrencyFormat CurrencyFormat::fromVariant(const QVariant& value) {
    const QVariantMap m = value.toMap();
    CurrencyFormat f;
    f.id = m.value(QStringLiteral("id")).toLongLong();
    f.code = m.value(QStringLiteral("code")).toString();
    f.symbol = m.value(QStringLiteral("symbol")).toString();
    // A missing entry counts as 2 decimals; the clamp bounds the scale and the digits printed, so
    // 9 becomes 4 and -1 becomes 0.
    f.decimals = std::clamp(m.value(QStringLiteral("decimals"), 2).toInt(), 0, 4);
    return f;
}

QLocale languageLocale() {
    return Messages::language() == QLatin1String("ar") ? QLocale(QStringLiteral("ar_AE"))
                                                        : QLocale(QStringLiteral("en_US"));
}

QString moneyText(double amount, const CurrencyFormat& currency, const QLocale& locale) {
    if (!std::isfinite(amount)) amount = 0.0;
    const double scale = std::pow(10.0, currency.decimals);
    double rounded = std::round(amount * scale) / scale;
    if (rounded == 0.0) rounded = 0.0;  // never "-0"
    const QString number = locale.toString(rounded, 'f', currency.decimals);
    if (!currency.symbol.isEmpty()) return currency.symbol + number;
    if (currency.code.isEmpty()) return number;
    return number + QChar(0x00A0) + currency.code;  // the code never wraps away
}

std::int64_t toMinor(double amount, const CurrencyFormat& currency) {
    // NaN and infinities have no integer value to round to, so they count as zero.
    if (!std::isfinite(amount)) return 0;
    return std::llround(amount * std::pow(10.0, currency.decimals));
}

double fromMinor(std::int64_t minor, const CurrencyFormat& currency) {
    return static_cast<double>(minor) / std::pow(10.0, currency.decimals);
}

QString quantityText(double quantity, const QLocale& locale) {
    if (!std::isfinite(quantity)) quantity = 0.0;
    // Three decimals are always written first, so the trimming below stops at the point and leaves
    // whole digits alone: 100 goes "100.000", "100.", "100", and 2.5 ends as "2.5".
    QString text = locale.toString(std::round(quantity * 1000.0) / 1000.0, 'f', 3);
    // Trailing zeros of the fraction, and the point when nothing is left.
    const QString point = locale.decimalPoint();
    const QString zero = locale.zeroDigit();
    if (text.contains(point)) {
        while (text.endsWith(zero)) text.chop(zero.size());
        if (text.endsWith(point)) text.chop(point.size());
    }
    // A tiny negative such as -0.0004 rounds to negative zero and would otherwise keep its sign.
    if (text == locale.negativeSign() + zero) text = zero;
    return text;
}

}  // namespace zeltra
