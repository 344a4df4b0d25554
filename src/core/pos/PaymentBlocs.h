#pragma once

#include "api/ErpDtos.h"
#include "business/framework/RowListModel.h"
#include "foundation/Bloc.h"
#include "foundation/BlocState.h"
#include "pos/Money.h"
#include "pos/PointOfSaleInvoiceRequest.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace zeltra {

// One input a payment method asks for, as the field renderer shows it;
// items are {value, text} maps of a selection field.
#define ZELTRA_ROW_PaymentFieldRow(F) \
    F(QString, name) F(QString, type) F(QString, label) F(QString, value) F(QVariantList, items)
struct PaymentFieldRow {
    ZELTRA_ROW(PaymentFieldRow)
};

// One payment method the server offers for the sale.
#define ZELTRA_ROW_PaymentMethodRow(F)                                               \
    F(QString, systemName) F(QString, name) F(QString, description) F(QString, fee) \
        F(double, feeAmount) F(QString, logoUrl)
struct PaymentMethodRow {
    ZELTRA_ROW(PaymentMethodRow)
};

// The fields of the chosen payment method and the values typed into them, in
// the server's order.
class DynmicFieldDataBloc : public Bloc {
    Q_OBJECT
    Q_PROPERTY(QAbstractItemModel* fieldsModel READ fieldsModel CONSTANT)
    Q_PROPERTY(bool ready READ ready NOTIFY fieldsChanged)
public:
    using Fields = std::vector<PaymentMethodField>;

    explicit DynmicFieldDataBloc(Fields fields = {}, QObject* parent = nullptr);

    ValueStream<Snapshot<Fields>> fields;

    QAbstractItemModel* fieldsModel() { return &model_; }
    bool ready() const { return fields.hasValue(); }

    // Sets the value of the first field with this name; another name changes nothing.
    Q_INVOKABLE void changeField(const QString& name, const QString& value);
    // Field name -> value, in the order the names first appear; a later
    // field of the same name gives the value.
    std::vector<std::pair<QString, QString>> toMap() const;
    // The value of the (first) field named "TransactionCode"; "" when none.
    QString getValue() const;

Q_SIGNALS:
    void fieldsChanged();

private:
    RowListModel<PaymentFieldRow> model_;
};

// The payment flow of one sale: the amounts, the debit choice, the payment
// methods the server offers and the chosen one with its fields, and the
// sending of the sale. Amounts are compared in cents.
//
// Paid in cash (no debit, no other method), any amount received that covers
// the total is taken and the difference is the change due; less is refused
// with what is missing. The server is sent the total, never the amount
// received.
//
// Created by the payment screen with the cart's request (`request`). Once the
// server accepted the sale the flow is finished (`done`): it cannot be paid
// again, SaleEvents tells the cart, and invoiceReady carries the invoice
// screen's arguments.
class PointOfSaleInvoiceViewModelDataBloc : public Bloc {
    Q_OBJECT
    Q_PROPERTY(QVariant request READ requestValue WRITE setRequest NOTIFY requestChanged)
    Q_PROPERTY(qint64 customerId READ customerId NOTIFY requestChanged)
    Q_PROPERTY(int itemsCount READ itemsCount NOTIFY requestChanged)
    Q_PROPERTY(double requestTotal READ requestTotal NOTIFY requestChanged)
    Q_PROPERTY(QVariant totalAmount READ totalAmountValue NOTIFY totalAmountChanged)
    Q_PROPERTY(QVariant receiptAmount READ receiptAmountValue NOTIFY receiptAmountChanged)
    Q_PROPERTY(QVariant isDebit READ isDebitValue NOTIFY isDebitChanged)
    Q_PROPERTY(QVariant customerBalance READ customerBalanceValue NOTIFY customerBalanceChanged)
    Q_PROPERTY(QVariant paymentPrice READ paymentPriceValue NOTIFY paymentPriceChanged)
    Q_PROPERTY(QVariant paymentMethodId READ paymentMethodIdValue NOTIFY paymentMethodIdChanged)
    Q_PROPERTY(QString paymentMethodSystemName READ paymentMethodSystemNameValue NOTIFY
                   paymentMethodSystemNameChanged)
    Q_PROPERTY(zeltra::BlocState paymentMethods READ paymentMethodsValue NOTIFY paymentMethodsChanged)
    Q_PROPERTY(QAbstractItemModel* methodsModel READ methodsModel CONSTANT)
    // The chosen method: its fields (null while none), its name, or the
    // error text the payment info holds instead.
    Q_PROPERTY(QObject* paymentFields READ paymentFields NOTIFY paymentinfoChanged)
    Q_PROPERTY(QString chosenMethodName READ chosenMethodName NOTIFY paymentinfoChanged)
    Q_PROPERTY(QString paymentinfoError READ paymentinfoError NOTIFY paymentinfoChanged)
    Q_PROPERTY(double lessDebitAmount READ lessDebitAmount NOTIFY lessDebitAmountChanged)
    // The amounts as the screens write them, in the sale's currency.
    Q_PROPERTY(QString totalText READ totalText NOTIFY amountsChanged)
    // Paid in cash: what is handed back (0 when nothing is).
    Q_PROPERTY(double changeDue READ changeDue NOTIFY amountsChanged)
    Q_PROPERTY(QString changeDueText READ changeDueText NOTIFY amountsChanged)
    // What the amount received lacks to be taken (0 when it is enough).
    Q_PROPERTY(double amountMissing READ amountMissing NOTIFY amountsChanged)
    Q_PROPERTY(QString amountMissingText READ amountMissingText NOTIFY amountsChanged)
    Q_PROPERTY(bool submitting READ submitting NOTIFY submittingChanged)
    Q_PROPERTY(bool done READ done NOTIFY doneChanged)
    // A non-cash method was chosen in this run and the cash tab not tapped since.
    Q_PROPERTY(bool nonCashChosen READ nonCashChosen WRITE setNonCashChosen NOTIFY
                   nonCashChosenChanged)
public:
    explicit PointOfSaleInvoiceViewModelDataBloc(QObject* parent = nullptr);
    explicit PointOfSaleInvoiceViewModelDataBloc(PointOfSaleInvoiceRequest request,
                                                 QObject* parent = nullptr);

    // The chosen method and its fields.
    struct PaymentInfo {
        PaymentMethodModel method;
        QPointer<DynmicFieldDataBloc> fields;
    };

    PointOfSaleInvoiceRequest object;
    std::optional<StoreCustomer> customer;
    ValueStream<double> customerBalance;
    ValueStream<bool> isDebit;
    ValueStream<double> receiptAmount;
    ValueStream<double> totalAmount;
    ValueStream<std::optional<double>> paymentPrice;
    ValueStream<std::optional<std::int64_t>> paymentMethodId;
    ValueStream<std::optional<QString>> paymentMethodSystemName;
    ValueStream<bool> pickupFormStore;
    ValueStream<BlocState> paymentMethods;
    ValueStream<std::optional<QString>> deliveryOption;
    ValueStream<std::optional<QString>> shippingOption;
    ValueStream<std::optional<QString>> pickupAddress;
    ValueStream<std::optional<std::int64_t>> address;
    ValueStream<std::optional<std::int64_t>> country;

    // Starts the flow once, with a QVariant holding a PointOfSaleInvoiceRequest;
    // anything else is ignored.
    void setRequest(const QVariant& request);
    QVariant requestValue() const;
    qint64 customerId() const { return object.CustomerId; }
    int itemsCount() const { return static_cast<int>(object.Items.size()); }
    double requestTotal() const { return object.TotalAmount; }

    QVariant totalAmountValue() const;
    QVariant receiptAmountValue() const;
    QVariant isDebitValue() const;
    QVariant customerBalanceValue() const;
    QVariant paymentPriceValue() const;
    QVariant paymentMethodIdValue() const;
    QString paymentMethodSystemNameValue() const;
    BlocState paymentMethodsValue() const { return paymentMethods.value(); }
    QAbstractItemModel* methodsModel() { return &methods_; }
    QObject* paymentFields() const;
    QString chosenMethodName() const;
    QString paymentinfoError() const { return paymentinfoError_; }
    // The chosen method and its fields: the last one chosen in this flow,
    // also after the choice was undone (then paymentinfoError is set).
    const std::optional<PaymentInfo>& lastPaymentInfo() const { return lastInfo_; }
    const std::optional<PreparePaymentMethodsDto>& prepared() const { return prepared_; }
    bool submitting() const { return submitting_; }
    bool done() const { return done_; }
    static bool nonCashChosen();
    void setNonCashChosen(bool chosen);

    // The least amount to receive when the sale goes on debit: the total when
    // the balance is 0, 0 when the balance exceeds the total, otherwise the
    // larger of total - balance and balance.
    double lessDebitAmount() const;

    const CurrencyFormat& currency() const { return currency_; }
    Q_INVOKABLE QString money(double amount) const { return moneyText(amount, currency_); }
    QString totalText() const { return money(currentTotal()); }
    double changeDue() const;
    QString changeDueText() const { return money(changeDue()); }
    double amountMissing() const;
    QString amountMissingText() const { return money(amountMissing()); }
    // Paid in cash: no debit and no other method chosen.
    bool paidInCash() const;

    Q_INVOKABLE void changeRecepitAmount(double amount);
    Q_INVOKABLE void changeDebitProcess(bool flag);
    // A fee (a number) or none (null/undefined).
    Q_INVOKABLE void changepaymentPrice(const QVariant& fee);
    // A payment method's system name, or none (null or "").
    Q_INVOKABLE void changepaymentMethodSystemName(const QVariant& name);
    Q_INVOKABLE void changepaymentMethodId(const QVariant& id);

    // Asks the server for the payment methods unless it already answered.
    QCoro::Task<void> getPaymentAsync();
    Q_INVOKABLE void getPayment() { getPaymentAsync(); }

    // The request with what the screens chose copied in.
    PointOfSaleInvoiceRequest getObject();

    // Keeps the sale on this machine, then sends it. True when the server
    // accepted it. A sale the server did not answer stays kept for the next
    // upload: the flow is done all the same (`done`), and the invoice opens
    // marked pending. A refused sale is not kept and may be paid again. A
    // second call while one runs, or after the flow is done, does nothing.
    QCoro::Task<bool> submitAsync();
    Q_INVOKABLE void submit() { submitAsync(); }

    // Runs when the flow starts; finished when the balance is known.
    QCoro::Task<void> initAsync();

Q_SIGNALS:
    void requestChanged();
    void totalAmountChanged();
    void receiptAmountChanged();
    void isDebitChanged();
    void customerBalanceChanged();
    void paymentPriceChanged();
    void paymentMethodIdChanged();
    void paymentMethodSystemNameChanged();
    void paymentMethodsChanged();
    void paymentinfoChanged();
    void lessDebitAmountChanged();
    void submittingChanged();
    void doneChanged();
    void nonCashChosenChanged();
    void amountsChanged();
    // The server accepted the sale: the arguments of the invoice screen
    // ("data", "products", "businessName", "customerName", "invoiceId",
    // "tax", "discount").
    void invoiceReady(const QVariantMap& invoiceArgs);

private:
    void exposeStreams();
    static bool& nonCashFlag();
    void setPaymentinfoError(const QString& text);
    void setSubmitting(bool on);
    // The total the debit rule works on.
    double currentTotal() const;
    QCoro::Task<bool> send(PointOfSaleInvoiceRequest request);

    bool started_ = false;
    bool preparing_ = false;
    bool submitting_ = false;
    bool done_ = false;
    RowListModel<PaymentMethodRow> methods_;
    std::optional<PreparePaymentMethodsDto> prepared_;
    std::optional<PaymentInfo> lastInfo_;
    QString paymentinfoError_;
    CurrencyFormat currency_;
};

// One line of the printed invoice; its total is quantity x unit price to the cent.
#define ZELTRA_ROW_InvoiceLineRow(F) \
    F(QString, name) F(qint64, quantity) F(double, unitPrice) F(double, lineTotal)
struct InvoiceLineRow {
    ZELTRA_ROW(InvoiceLineRow)
};

// What the printed invoice shows, from the invoice screen's arguments: the
// lines with their product names, the subtotal, tax, discount and total
// (summed in cents), the amount received and the change of a cash sale
// ("received", "change"), the sale's currency ("currency") and whether the
// sale still waits for the server ("pending", false when absent). A pending
// sale follows the journal: once an upload has it taken, the invoice has the
// server's number and says when.
class PosInvoiceViewModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariantMap args READ args WRITE setArgs NOTIFY changed)
    Q_PROPERTY(QAbstractItemModel* lines READ lines CONSTANT)
    Q_PROPERTY(QString businessName READ businessName NOTIFY changed)
    Q_PROPERTY(QString customerName READ customerName NOTIFY changed)
    Q_PROPERTY(qint64 invoiceId READ invoiceId NOTIFY changed)
    Q_PROPERTY(double subtotal READ subtotal NOTIFY changed)
    Q_PROPERTY(double tax READ tax NOTIFY changed)
    Q_PROPERTY(double discount READ discount NOTIFY changed)
    Q_PROPERTY(double total READ total NOTIFY changed)
    Q_PROPERTY(bool pending READ pending NOTIFY changed)
    Q_PROPERTY(double received READ received NOTIFY changed)
    Q_PROPERTY(double change READ change NOTIFY changed)
    // A cash sale whose amount received is known.
    Q_PROPERTY(bool cash READ cash NOTIFY changed)
    // When the server took a sale that was pending on this screen (local
    // time, "HH:mm"); empty otherwise.
    Q_PROPERTY(QString acceptedAt READ acceptedAt NOTIFY changed)
public:
    explicit PosInvoiceViewModel(QObject* parent = nullptr);

    QVariantMap args() const { return args_; }
    void setArgs(const QVariantMap& args);
    QAbstractItemModel* lines() { return &lines_; }
    const Snapshot<std::vector<InvoiceLineRow>>& lineRows() const { return lines_.rows(); }
    QString businessName() const { return businessName_; }
    QString customerName() const { return customerName_; }
    qint64 invoiceId() const { return invoiceId_; }
    double subtotal() const { return static_cast<double>(subtotalCents_) / 100.0; }
    double tax() const { return static_cast<double>(taxCents_) / 100.0; }
    double discount() const { return static_cast<double>(discountCents_) / 100.0; }
    double total() const {
        return static_cast<double>(subtotalCents_ + taxCents_ - discountCents_) / 100.0;
    }
    bool pending() const { return pending_; }
    double received() const { return static_cast<double>(receivedCents_) / 100.0; }
    double change() const { return static_cast<double>(changeCents_) / 100.0; }
    bool cash() const { return cash_; }
    QString acceptedAt() const { return acceptedAt_; }
    const CurrencyFormat& currency() const { return currency_; }
    // An amount in the sale's currency ("1,150 YER").
    Q_INVOKABLE QString money(double amount) const { return moneyText(amount, currency_); }

Q_SIGNALS:
    void changed();

private:
    QVariantMap args_;
    RowListModel<InvoiceLineRow> lines_;
    QString businessName_;
    QString customerName_;
    qint64 invoiceId_ = 0;
    std::int64_t subtotalCents_ = 0;
    std::int64_t taxCents_ = 0;
    std::int64_t discountCents_ = 0;
    std::int64_t receivedCents_ = 0;
    std::int64_t changeCents_ = 0;
    bool cash_ = false;
    bool pending_ = false;
    CurrencyFormat currency_;
    QString saleGuid_;
    QString acceptedAt_;
};

}  // namespace zeltra
