#pragma once

// Amounts as the screens, the invoice and the receipt write them: in the
// sale's currency as the store's currency record names it, with that
// currency's decimals and the grouping and digits of the language shown. No
// screen writes a currency sign of its own.

#include "db/Records.h"

#include <QLocale>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <vector>

namespace zeltra {

struct CurrencyFormat {
    std::int64_t id = 0;
    // The code of the currency record ("YER"); empty for a currency the
    // store has no record of, whose amounts are written as bare numbers.
    QString code;
    // A sign written before the number in place of the code; the store's
    // currency records carry none today, so the code is written.
    QString symbol;
    int decimals = 2;

    // The format of a currency record: its code, and the decimals its
    // currency is counted in.
    static CurrencyFormat of(const StoreCurrencyMapping& record);
    // The record of `id` among `records`; a currency without a record has
    // no code and two decimals.
    static CurrencyFormat find(const std::vector<StoreCurrencyMapping>& records, std::int64_t id);
    // The name the cashier reads: the sign, else the code.
    QString shortName() const { return symbol.isEmpty() ? code : symbol; }

    // Carried in the invoice screen's arguments.
    QVariantMap toVariant() const;
    static CurrencyFormat fromVariant(const QVariant& value);
};

// The digits after the point of a currency, by its ISO 4217 code, as cash is
// counted (CLDR): none for the Yemeni rial, three for the Kuwaiti dinar, two
// for most and for a code not known here.
int currencyDecimals(const QString& code);

// The locale of the language shown (its grouping and digits).
QLocale languageLocale();

// An amount rounded to the currency's decimals, grouped as `locale` groups
// ("1,150 YER", "3.00 USD", "$3.00"; Arabic digits where the locale uses
// them). Without a code, the number alone.
QString moneyText(double amount, const CurrencyFormat& currency, const QLocale& locale);
inline QString moneyText(double amount, const CurrencyFormat& currency) {
    return moneyText(amount, currency, languageLocale());
}

// An amount in the currency's smallest unit (1,150 YER -> 1150; 3.25 USD ->
// 325), rounded half away from zero, and back. Shift figures are kept so.
std::int64_t toMinor(double amount, const CurrencyFormat& currency);
double fromMinor(std::int64_t minor, const CurrencyFormat& currency);
// The amount of `minor` as moneyText writes it.
inline QString minorText(std::int64_t minor, const CurrencyFormat& currency) {
    return moneyText(fromMinor(minor, currency), currency);
}

// A quantity as a cashier reads it: no ".0" on whole numbers, up to three
// decimals otherwise ("0", "2.5", "0.125"), in the locale's digits.
QString quantityText(double quantity, const QLocale& locale);
inline QString quantityText(double quantity) { return quantityText(quantity, languageLocale()); }

}  // namespace zeltra
