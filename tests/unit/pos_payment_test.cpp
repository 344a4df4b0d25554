// The payment flow's rules without a server: the least amount on debit, the
// received amount held to it, cash of the total or more with its change,
// fees added and replaced, the payment method's fields, the printed
// invoice's sums, and amounts written in their currency.
// With no ERP client a sale that passes the rules ends on the client's error,
// which tells it apart from a sale the rules refused.

#include "Outcome.h"
#include "foundation/Toast.h"
#include "i18n/Messages.h"
#include "pos/PaymentBlocs.h"

#include <QAbstractItemModelTester>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace zeltra::testing {
namespace {

using zeltra::test::finish;
using zeltra::test::must;

PointOfSaleInvoiceRequest sale(double total, std::int64_t customer = 2) {
    PointOfSaleInvoiceRequest r;
    r.StoreId = 7;
    r.PointOfSaleId = 3;
    r.CustomerId = customer;
    r.CurrencyId = 1;
    r.TotalAmount = total;
    r.Items = {InventoryTransaction::object(11, 2, 5, 0.0, 10.0),
               InventoryTransaction::object(12, 1, 5, 0.0, 4.0)};
    r.saleGuid = QStringLiteral("sale-1");
    return r;
}

PaymentMethodField field(const char* name, const char* type, const char* value = "") {
    PaymentMethodField f;
    f.name = QString::fromLatin1(name);
    f.type = QString::fromLatin1(type);
    f.label = f.name;
    f.value = QString::fromLatin1(value);
    return f;
}

class PaymentTest : public ::testing::Test {
protected:
    std::vector<QString> toasts;  // "warning: text"
    QMetaObject::Connection listening;

    void SetUp() override {
        Messages::load(QStringLiteral("en"));
        listening = QObject::connect(&ToastBus::instance(), &ToastBus::toastRequested,
                                     [this](int kind, const QString& text) {
                                         static const char* names[] = {"success", "warning",
                                                                       "danger"};
                                         toasts.push_back(QString::fromLatin1(names[kind]) +
                                                          QStringLiteral(": ") + text);
                                     });
    }
    void TearDown() override { QObject::disconnect(listening); }

    // A flow whose start has finished (walk-in customer: no balance asked),
    // then given this balance.
    std::unique_ptr<PointOfSaleInvoiceViewModelDataBloc> flow(double total, double balance = 0) {
        auto bloc = std::make_unique<PointOfSaleInvoiceViewModelDataBloc>(sale(total));
        EXPECT_TRUE(QTest::qWaitFor([&] { return bloc->customerBalance.hasValue(); }, 5000));
        bloc->customerBalance.add(balance);
        return bloc;
    }

    static QString text(const char* key) { return Messages::text(key); }
    QString warning(const char* key) const { return QStringLiteral("warning: ") + text(key); }
    QString danger(const char* key) const { return QStringLiteral("danger: ") + text(key); }
};

TEST_F(PaymentTest, StartShowsTheCartTotalAsTotalAndAmountReceived) {
    auto bloc = flow(26.0);
    EXPECT_DOUBLE_EQ(bloc->totalAmount.value(), 26.0);
    EXPECT_DOUBLE_EQ(bloc->receiptAmount.value(), 26.0);
    EXPECT_FALSE(bloc->isDebit.value());
    EXPECT_FALSE(bloc->paymentPrice.value().has_value());
    EXPECT_TRUE(bloc->paymentMethods.value().isLoading());
    EXPECT_EQ(bloc->paymentinfoError(), text("pay_no_payment_is_selected"));
    // A walk-in customer has no account: 0 without asking anyone.
    EXPECT_DOUBLE_EQ(bloc->customerBalance.value(), 0.0);
}

TEST_F(PaymentTest, LeastAmountOnDebitFollowsTheBalance) {
    const struct {
        double balance;
        double least;
        bool debitAllowed;
    } cases[] = {
        {30.0, 70.0, true},   // the rest of the total
        {60.0, 60.0, true},   // never less than the balance itself
        {150.0, 0.0, true},   // the balance covers the sale
        {100.0, 100.0, true},
        {0.0, 100.0, false},  // no balance: no debit
        {0.004, 100.0, false},  // less than a cent is no balance
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.balance);
        toasts.clear();
        auto bloc = flow(100.0, c.balance);
        EXPECT_DOUBLE_EQ(bloc->lessDebitAmount(), c.least);
        bloc->changeDebitProcess(true);
        if (c.debitAllowed) {
            EXPECT_TRUE(toasts.empty());
            EXPECT_TRUE(bloc->isDebit.value());
            EXPECT_DOUBLE_EQ(bloc->receiptAmount.value(), c.least);
        } else {
            EXPECT_EQ(toasts, std::vector<QString>{warning("pay_balance_insufficient")});
            EXPECT_FALSE(bloc->isDebit.value());
            EXPECT_DOUBLE_EQ(bloc->receiptAmount.value(), 100.0);
        }
    }
}

TEST_F(PaymentTest, OnDebitTheAmountReceivedIsHeldToTheLeastAndTheSaleGoesAsMethodTwo) {
    auto bloc = flow(100.0, 30.0);
    bloc->changeDebitProcess(true);
    bloc->changeRecepitAmount(80.0);
    EXPECT_EQ(toasts, std::vector<QString>{warning("pay_balance_insufficient")});
    EXPECT_DOUBLE_EQ(bloc->receiptAmount.value(), 70.0);
    bloc->changeRecepitAmount(50.0);  // below the least: taken, but not enough to send
    EXPECT_DOUBLE_EQ(bloc->receiptAmount.value(), 50.0);

    toasts.clear();
    EXPECT_FALSE(must(bloc->submitAsync()));
    EXPECT_EQ(toasts, std::vector<QString>{danger("pay_issue_occured")});

    bloc->changeRecepitAmount(70.0);
    toasts.clear();
    EXPECT_FALSE(must(bloc->submitAsync()));  // no server here
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_NE(toasts[0], danger("pay_issue_occured"));  // passed the rule, failed to send
    EXPECT_EQ(bloc->object.PaymentMethodId, 2);
    EXPECT_FALSE(bloc->done());
    EXPECT_FALSE(bloc->submitting());

    // Switching debit off keeps the amount; the cash rule applies again.
    bloc->changeDebitProcess(false);
    EXPECT_FALSE(bloc->isDebit.value());
    EXPECT_DOUBLE_EQ(bloc->receiptAmount.value(), 70.0);
    toasts.clear();
    finish(bloc->submitAsync());
    EXPECT_EQ(toasts, std::vector<QString>{QStringLiteral("danger: ") +
                                           text("pay_amount_short").arg(QStringLiteral("30.00"))});
}

// In cash the customer hands over the total or more: the difference is the
// change due; less is refused with what is missing (compared in cents).
TEST_F(PaymentTest, InCashTheTotalOrMoreIsTakenWithItsChange) {
    const struct {
        double received;
        bool sent;
        double change;
        double missing;
    } cases[] = {
        {100.0, true, 0, 0},        {99.999999, true, 0, 0}, {100.004, true, 0, 0},
        {100.01, true, 0.01, 0},    {200.0, true, 100.0, 0}, {99.99, false, 0, 0.01},
        {0.0, false, 0, 100.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.received);
        auto bloc = flow(100.0);
        bloc->changeRecepitAmount(c.received);
        EXPECT_TRUE(sameAmount(bloc->changeDue(), c.change)) << bloc->changeDue();
        EXPECT_TRUE(sameAmount(bloc->amountMissing(), c.missing)) << bloc->amountMissing();
        toasts.clear();
        finish(bloc->submitAsync());
        ASSERT_EQ(toasts.size(), 1u);
        const QString refused =
            QStringLiteral("danger: ") + text("pay_amount_short").arg(bloc->amountMissingText());
        if (c.sent) {
            EXPECT_NE(toasts[0], refused);  // passed the rule, failed to send
            EXPECT_EQ(bloc->object.PaymentMethodId, 1);
            // The server is sent the total, never the amount received.
            EXPECT_TRUE(sameAmount(bloc->object.toInvoice().TotalAmount, 100.0));
        } else {
            EXPECT_EQ(toasts[0], refused);
        }
    }
    // No change is given on a sale on credit or by another method.
    auto onDebit = flow(100.0, 30.0);
    onDebit->changeDebitProcess(true);
    EXPECT_EQ(onDebit->changeDue(), 0.0);
    auto byCard = flow(100.0);
    byCard->changeRecepitAmount(150.0);
    byCard->paymentMethodSystemName.add(QStringLiteral("Payments.Card"));
    EXPECT_EQ(byCard->changeDue(), 0.0);
}

TEST_F(PaymentTest, AFeeIsAddedOnceAndReplacedByTheNextChoice) {
    auto bloc = flow(100.0);
    bloc->changepaymentPrice(2.5);
    EXPECT_DOUBLE_EQ(bloc->totalAmount.value(), 102.5);
    bloc->changepaymentPrice(1.0);
    EXPECT_DOUBLE_EQ(bloc->totalAmount.value(), 101.0);
    bloc->changepaymentPrice(0.0);  // the cash tab
    EXPECT_DOUBLE_EQ(bloc->totalAmount.value(), 100.0);
    bloc->changepaymentPrice(QVariant());
    EXPECT_DOUBLE_EQ(bloc->totalAmount.value(), 100.0);

    // Sums in cents: 0.1 + 0.2 is 0.30, and the least amount on debit follows
    // the total to pay.
    auto small = flow(0.1, 0.05);
    small->changepaymentPrice(0.2);
    EXPECT_EQ(toCents(small->totalAmount.value()), 30);
    EXPECT_TRUE(sameAmount(small->lessDebitAmount(), 0.25));
}

TEST_F(PaymentTest, GetObjectCopiesTheChoicesIntoTheRequest) {
    auto bloc = flow(100.0);
    bloc->changepaymentMethodId(2);
    bloc->changepaymentPrice(2.5);
    bloc->changeRecepitAmount(40.0);
    const auto request = bloc->getObject();
    EXPECT_EQ(request.PaymentMethodId, 2);
    EXPECT_DOUBLE_EQ(request.TotalAmount, 102.5);
    EXPECT_DOUBLE_EQ(request.ReceiptAmount, 40.0);
    EXPECT_TRUE(request.PickupFormStore);
    EXPECT_EQ(request.paymentMethodSystemName, QString());
    // No method was ever chosen: no transaction code, no payment info.
    EXPECT_EQ(request.TransactionCode, QString());
    EXPECT_FALSE(request.paymentinfo.has_value());
    EXPECT_EQ(request.Items.size(), 2u);
    EXPECT_EQ(request.saleGuid, QStringLiteral("sale-1"));

    // A method name the server did not offer chooses nothing.
    bloc->changepaymentMethodSystemName(QStringLiteral("Payments.Unknown"));
    EXPECT_EQ(bloc->paymentinfoError(), text("pay_no_payment_has_selected"));
    EXPECT_EQ(bloc->paymentFields(), nullptr);
}

TEST_F(PaymentTest, FieldsTakeTheirValuesByNameAndGiveTheTransactionCode) {
    DynmicFieldDataBloc fields({field("Bank", "select", "1"), field("Note", "text", "a"),
                                field("Note", "text", "b"), field("TransactionCode", "text")});
    QAbstractItemModelTester tester(fields.fieldsModel(),
                                    QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_TRUE(fields.ready());
    EXPECT_EQ(fields.getValue(), QString());

    // The first field of a name is set; a later one of the same name wins in the map.
    fields.changeField(QStringLiteral("Note"), QStringLiteral("typed"));
    fields.changeField(QStringLiteral("TransactionCode"), QStringLiteral("TX-42"));
    fields.changeField(QStringLiteral("Nobody"), QStringLiteral("ignored"));
    const std::vector<std::pair<QString, QString>> expected{
        {QStringLiteral("Bank"), QStringLiteral("1")},
        {QStringLiteral("Note"), QStringLiteral("b")},
        {QStringLiteral("TransactionCode"), QStringLiteral("TX-42")}};
    EXPECT_EQ(fields.toMap(), expected);
    EXPECT_EQ(fields.getValue(), QStringLiteral("TX-42"));
    EXPECT_EQ((*fields.fields.value())[1].value, QStringLiteral("typed"));

    // The model changed one row, in place (an input being typed in stays).
    auto* model = fields.fieldsModel();
    EXPECT_EQ(model->rowCount(), 4);
    EXPECT_EQ(model->data(model->index(1, 0), RowListModelBase::kFirstRole + 3).toString(),
              QStringLiteral("typed"));

    DynmicFieldDataBloc noCode({field("WalletNumber", "text", "777")});
    EXPECT_EQ(noCode.getValue(), QString());
}

TEST_F(PaymentTest, InvoiceSumsTheLinesInCentsWithTheirProductNames) {
    PosInvoiceViewModel invoice;
    QAbstractItemModelTester tester(invoice.lines(),
                                    QAbstractItemModelTester::FailureReportingMode::Fatal);
    invoice.setArgs(QVariantMap{
        {"data", QVariant::fromValue(sale(24.0))},
        {"products", QVariantList{QVariantMap{{"Id", 11}, {"Name", "Tea"}},
                                  QVariantMap{{"Id", 12}, {"Name", "Sugar"}}}},
        {"businessName", "Zeltra Market"},
        {"customerName", "Amal"},
        {"invoiceId", 57.0},
        {"tax", 1.5},
        {"discount", 0.5},
        {"currency", CurrencyFormat{1, "USD", {}, 2}.toVariant()},
        {"cash", true},
        {"received", 30.0},
        {"change", 5.0}});
    EXPECT_EQ(invoice.invoiceId(), 57);
    EXPECT_EQ(invoice.money(invoice.subtotal()), QStringLiteral("24.00\u00a0USD"));
    EXPECT_EQ(invoice.money(invoice.total()), QStringLiteral("25.00\u00a0USD"));
    EXPECT_TRUE(invoice.cash());
    EXPECT_EQ(invoice.change(), 5.0);
    auto* lines = invoice.lines();
    ASSERT_EQ(lines->rowCount(), 2);
    EXPECT_EQ(lines->data(lines->index(0, 0), RowListModelBase::kFirstRole).toString(),
              QStringLiteral("Tea"));
    EXPECT_EQ(lines->data(lines->index(1, 0), RowListModelBase::kFirstRole + 1).toLongLong(), 1);
    EXPECT_EQ(lines->data(lines->index(0, 0), RowListModelBase::kFirstRole + 3).toDouble(), 20.0);
    EXPECT_EQ(invoice.money(0.1 + 0.2), QStringLiteral("0.30\u00a0USD"));
}

TEST_F(PaymentTest, ARequestOfAnotherKindStartsNothing) {
    PointOfSaleInvoiceViewModelDataBloc bloc;
    bloc.setRequest(QVariantMap{});
    EXPECT_FALSE(bloc.requestValue().isValid());
    EXPECT_FALSE(bloc.totalAmount.hasValue());
    EXPECT_FALSE(must(bloc.submitAsync()));
    EXPECT_TRUE(toasts.empty());
}

// One formatter for every amount: the currency record's code (or a sign),
// the currency's decimals, the language's grouping and digits.
TEST(Money, AmountsAreWrittenInTheirCurrency) {
    const QLocale en(QStringLiteral("en_US"));
    const QLocale ar(QStringLiteral("ar_AE"));
    auto currency = [](const char* code) {
        StoreCurrencyMapping record;
        record.CurrencyId = 9;
        record.CurrencyCode = QString::fromLatin1(code);
        return CurrencyFormat::of(record);
    };
    CurrencyFormat dollar = currency("USD");
    dollar.symbol = QStringLiteral("$");
    const struct {
        double amount;
        CurrencyFormat format;
        QLocale locale;
        QString text;
    } cases[] = {
        {1150.0, currency("YER"), en, QStringLiteral("1,150\u00a0YER")},
        {12550.4, currency("yer"), en, QStringLiteral("12,550\u00a0YER")},  // no fils
        {3.0, currency("USD"), en, QStringLiteral("3.00\u00a0USD")},
        {3.0, dollar, en, QStringLiteral("$3.00")},
        {1234567.891, currency("SAR"), en, QStringLiteral("1,234,567.89\u00a0SAR")},
        {0.1256, currency("KWD"), en, QStringLiteral("0.126\u00a0KWD")},
        {-0.001, currency("USD"), en, QStringLiteral("0.00\u00a0USD")},
        {12.5, CurrencyFormat{}, en, QStringLiteral("12.50")},  // no record: the number
        {1150.0, currency("YER"), ar,
         ar.toString(1150.0, 'f', 0) + QStringLiteral("\u00a0YER")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(moneyText(c.amount, c.format, c.locale), c.text);
    }
    // The language's grouping is used (not a bare number).
    EXPECT_NE(ar.toString(1150.0, 'f', 0), QStringLiteral("1150"));

    const std::pair<double, QString> quantities[] = {
        {0.0, "0"}, {5.0, "5"}, {2.5, "2.5"}, {0.125, "0.125"}, {1500.0, "1,500"}};
    for (const auto& [q, text] : quantities) EXPECT_EQ(quantityText(q, en), text) << q;
}

}  // namespace
}  // namespace zeltra::testing
