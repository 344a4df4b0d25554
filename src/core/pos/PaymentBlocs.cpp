/*
 * Runs the payment of one sale, from the cart's request to the invoice shown. setRequest starts
 * the flow once and fills the amount streams; the change methods update them, and lessDebitAmount,
 * changeDue and amountMissing are computed from them in cents when asked. getPaymentAsync must
 * succeed before a non-cash method can be chosen, which creates the bloc of its fields.
 * submitAsync checks the amounts and passes a copy of the request to send, which records the sale
 * in the local journal, uploads it and emits the invoice arguments. PosInvoiceViewModel turns
 * those into lines and totals and follows a pending sale.
 */
#include "pos/PaymentBlocs.h"

#include "api/ApiRestClient.h"
#include "business/framework/DatabaseWork.h"
#include "db/CurrentSession.h"
#include "db/OpenDatabase.h"
#include "db/SaleJournal.h"
#include "foundation/Contexts.h"
#include "foundation/Engine.h"
#include "foundation/Error.h"
#include "foundation/Toast.h"
#include "i18n/Messages.h"

#include <QDateTime>
#include <QHash>
#include <QLoggingCategory>
#include <QUuid>

#include <algorithm>

namespace zeltra {

Q_LOGGING_CATEGORY(lcPayment, "zeltra.pos.payment")

namespace {

// Back from whole cents to an amount: 1250 gives 12.5. Sums and comparisons are done before this
// call, on the integers, so that binary fractions cannot tip a comparison.
double fromCents(std::int64_t cents) {
    return static_cast<double>(cents) / 100.0;
}

// An empty optional becomes an invalid QVariant, which QML sees as undefined, so a screen can tell
// a value not known yet from 0.
template <class T>
QVariant nullable(const std::optional<T>& v) {
    return v ? QVariant::fromValue(*v) : QVariant();
}

// QML hands over undefined as an invalid QVariant and null as a valid but null one; both count as
// "none" here.
bool isAbsent(const QVariant& v) {
    return !v.isValid() || v.isNull();
}

PaymentFieldRow fieldRow(const PaymentMethodField& f) {
    QVariantList items;
    items.reserve(static_cast<qsizetype>(f.items.size()));
    for (const auto& i : f.items)
        items.append(QVariantMap{{QStringLiteral("value"), i.Value}, {QStringLiteral("text"), i.Text}});
    // The order follows the field list of ZELTRA_ROW_PaymentFieldRow; four of the five are
    // strings, so a swapped pair would still compile.
    return {f.name, f.type, f.label, f.value, items};
}

// The name of the store with this id: its base object's Name.
QString storeName(MyAppDatabase& db, std::int64_t storeId) {
    // Looks through all stores for the id, then goes by the store's ObjectGuid to the base object
    // that holds the name. An unknown store or a missing base object gives an empty name.
    for (const auto& s : db.storeDao().findAllStores())
        if (s.Id == storeId) {
            const auto base = db.baseObjectDao().findBaseObjectByGuid(s.ObjectGuid);
            return base ? base->Name : QString();
        }
    return {};
}

constexpr const char* kTransactionCode = "TransactionCode";

}  // namespace

// ---------------------------------------------------------------- fields

DynmicFieldDataBloc::DynmicFieldDataBloc(Fields list, QObject* parent) : Bloc(parent) {
    expose(fields, &DynmicFieldDataBloc::fieldsChanged);
    std::vector<PaymentFieldRow> rows;
    rows.reserve(list.size());
    // The rows are built before the list is moved into the stream below. Both hold the fields in
    // the same order, so an index in one is the row in the other; changeField depends on that.
    for (const auto& f : list) rows.push_back(fieldRow(f));
    model_.setRows(makeSnapshot(std::move(rows)));
    fields.add(makeSnapshot(std::move(list)));
}

void DynmicFieldDataBloc::changeField(const QString& name, const QString& value) {
    const auto current = fields.value();
    if (!current) return;
    // The edit is made on a copy and published as a new snapshot, so whoever still holds the
    // earlier one keeps its values.
    Fields list = *current;
    const auto it =
        std::find_if(list.begin(), list.end(), [&](const auto& f) { return f.name == name; });
    if (it == list.end()) return;
    it->value = value;
    // The position in the list is also the model row. Only that row is replaced, and the model is
    // up to date before the stream announces the change.
    const auto row = static_cast<int>(it - list.begin());
    model_.replaceRow(row, fieldRow(*it));
    fields.add(makeSnapshot(std::move(list)));
}

std::vector<std::pair<QString, QString>> DynmicFieldDataBloc::toMap() const {
    std::vector<std::pair<QString, QString>> out;
    if (const auto current = fields.value())
        for (const auto& f : *current) {
            // A linear search instead of a map keeps the order of first appearance. Fields A=1,
            // B=2, A=3 come out as A=3, B=2.
            const auto it = std::find_if(out.begin(), out.end(),
                                         [&](const auto& kv) { return kv.first == f.name; });
            if (it != out.end())
                it->second = f.value;
            else
                out.emplace_back(f.name, f.value);
        }
    return out;
}

QString DynmicFieldDataBloc::getValue() const {
    if (const auto current = fields.value())
        for (const auto& f : *current)
            if (f.name == QLatin1String(kTransactionCode)) return f.value;
    return {};
}

// ---------------------------------------------------------------- payment flow

PointOfSaleInvoiceViewModelDataBloc::PointOfSaleInvoiceViewModelDataBloc(QObject* parent)
    : Bloc(parent) {
    exposeStreams();
}

PointOfSaleInvoiceViewModelDataBloc::PointOfSaleInvoiceViewModelDataBloc(
    PointOfSaleInvoiceRequest request, QObject* parent)
    : Bloc(parent) {
    exposeStreams();
    setRequest(QVariant::fromValue(std::move(request)));
}

// Ties the streams to the bloc and to their property signals; both constructors call it before any
// value is added by the flow. The streams passed to own have no property signal, so screens are
// not told when they change.
void PointOfSaleInvoiceViewModelDataBloc::exposeStreams() {
    using B = PointOfSaleInvoiceViewModelDataBloc;
    expose(customerBalance, &B::customerBalanceChanged);
    expose(isDebit, &B::isDebitChanged);
    expose(receiptAmount, &B::receiptAmountChanged);
    expose(totalAmount, &B::totalAmountChanged);
    expose(paymentPrice, &B::paymentPriceChanged);
    expose(paymentMethodId, &B::paymentMethodIdChanged);
    expose(paymentMethodSystemName, &B::paymentMethodSystemNameChanged);
    expose(paymentMethods, &B::paymentMethodsChanged);
    own(pickupFormStore);
    own(deliveryOption);
    own(shippingOption);
    own(pickupAddress);
    own(address);
    own(country);
    // lessDebitAmount is computed, not stored, so it has to repeat the signals of the two values
    // it is derived from. A further input to its rule would need its own connection here.
    connect(this, &B::totalAmountChanged, this, &B::lessDebitAmountChanged);
    connect(this, &B::customerBalanceChanged, this, &B::lessDebitAmountChanged);
    // The same for the texts, the change due and the missing amount. The fee is not listed because
    // changepaymentPrice also writes the total, whose signal is.
    for (auto changed : {&B::totalAmountChanged, &B::receiptAmountChanged, &B::isDebitChanged,
                         &B::paymentMethodSystemNameChanged, &B::customerBalanceChanged})
        connect(this, changed, this, &B::amountsChanged);
    paymentMethods.add(BlocLoading());
    // While this text is not empty, paymentFields and chosenMethodName answer as if no method were
    // chosen.
    paymentinfoError_ = Messages::text("pay_no_payment_is_selected");
}

void PointOfSaleInvoiceViewModelDataBloc::setRequest(const QVariant& request) {
    // The exact type is compared, not convertibility, so an undefined or foreign value from QML
    // leaves the flow unstarted and a proper request can still follow.
    if (started_ || request.metaType() != QMetaType::fromType<PointOfSaleInvoiceRequest>())
        return;
    // Set before the signal, because requestValue returns the request only once this is true, and
    // a second setRequest made in answer to the signal is ignored.
    started_ = true;
    object = request.value<PointOfSaleInvoiceRequest>();
    Q_EMIT requestChanged();
    // A QCoro task starts at once and runs up to its first suspension, so the amounts are already
    // in the streams when this call returns; the customer and the balance arrive later.
    initAsync();
}

QVariant PointOfSaleInvoiceViewModelDataBloc::requestValue() const {
    return started_ ? QVariant::fromValue(object) : QVariant();
}

QVariant PointOfSaleInvoiceViewModelDataBloc::totalAmountValue() const {
    return nullable(totalAmount.valueOrNull());
}
QVariant PointOfSaleInvoiceViewModelDataBloc::receiptAmountValue() const {
    return nullable(receiptAmount.valueOrNull());
}
QVariant PointOfSaleInvoiceViewModelDataBloc::isDebitValue() const {
    return nullable(isDebit.valueOrNull());
}
QVariant PointOfSaleInvoiceViewModelDataBloc::customerBalanceValue() const {
    return nullable(customerBalance.valueOrNull());
}
QVariant PointOfSaleInvoiceViewModelDataBloc::paymentPriceValue() const {
    return nullable(paymentPrice.value());
}
QVariant PointOfSaleInvoiceViewModelDataBloc::paymentMethodIdValue() const {
    const auto id = paymentMethodId.value();
    // The cast matters where std::int64_t and qint64 are different C++ types: QML gets the integer
    // type Qt registers.
    return id ? QVariant::fromValue(static_cast<qint64>(*id)) : QVariant();
}
QString PointOfSaleInvoiceViewModelDataBloc::paymentMethodSystemNameValue() const {
    return paymentMethodSystemName.value().value_or(QString());
}

QObject* PointOfSaleInvoiceViewModelDataBloc::paymentFields() const {
    // lastInfo_ outlives an undone choice, so its presence alone does not mean that a method is
    // chosen now; the error text has to be empty too.
    return lastInfo_ && paymentinfoError_.isEmpty() ? lastInfo_->fields.data() : nullptr;
}

QString PointOfSaleInvoiceViewModelDataBloc::chosenMethodName() const {
    return lastInfo_ && paymentinfoError_.isEmpty() ? lastInfo_->method.name : QString();
}

bool PointOfSaleInvoiceViewModelDataBloc::nonCashChosen() {
    return nonCashFlag();
}

// The flag is shared, but the signal comes only from the instance whose setter was called.
void PointOfSaleInvoiceViewModelDataBloc::setNonCashChosen(bool chosen) {
    if (nonCashFlag() == chosen) return;
    nonCashFlag() = chosen;
    Q_EMIT nonCashChosenChanged();
}

// One flag for all instances, kept as long as the process runs, so the choice carries over from
// one sale's flow to the next.
bool& PointOfSaleInvoiceViewModelDataBloc::nonCashFlag() {
    static bool flag = false;
    return flag;
}

QCoro::Task<void> PointOfSaleInvoiceViewModelDataBloc::initAsync() {
    // The bloc can be destroyed while the coroutine is suspended. The guard becomes null then, and
    // it is checked after a suspension before members are touched again.
    QPointer<PointOfSaleInvoiceViewModelDataBloc> self(this);
    object.ReceiptAmount = object.TotalAmount;
    deliveryOption.add(std::nullopt);
    shippingOption.add(std::nullopt);
    pickupAddress.add(std::nullopt);
    address.add(std::nullopt);
    country.add(std::nullopt);
    paymentPrice.add(std::nullopt);
    paymentMethodId.add(std::nullopt);
    pickupFormStore.add(true);
    // The amounts first: the screen is usable while the balance is asked.
    isDebit.add(false);
    // The order counts: changeRecepitAmount reads isDebit, and changepaymentPrice reads both the
    // previous fee and the total, so these must have their values first. With no fee before or
    // after, the last call leaves the total as it was, to the cent.
    totalAmount.add(object.TotalAmount);
    changeRecepitAmount(object.TotalAmount);
    changepaymentPrice(QVariant());

    const std::int64_t customerId = object.CustomerId;
    std::int64_t storeId = object.StoreId;
    // A request with store id 0 names no store; the current store is taken when a store context is
    // registered. send applies the same rule for the business name.
    if (storeId == 0 && Engine::has<IStoreContext>()) storeId = Engine::get<IStoreContext>()->storeId();
    try {
        auto turn = databaseTurn();
        const auto db = co_await turn;
        if (!self) co_return;
        self->customer = db->storeCustomerDao().findStoreCustomerById(customerId);
        self->currency_ = CurrencyFormat::find(
            db->storeCurrencyMappingDao().findAllCurrencies(storeId), object.CurrencyId);
        // currency_ is a plain member without a stream, so the amount texts written before it was
        // known must be refreshed by hand.
        Q_EMIT self->amountsChanged();
    } catch (const std::exception& e) {
        qCDebug(lcPayment) << "customer not read:" << e.what();
    }
    // Checked again because an exception that arrives after the suspension skips the check inside
    // the try block.
    if (!self) co_return;

    // The walk-in customers (2, 3) and no customer have no account.
    double balance = 0.0;
    if (customerId > 0 && customerId != 2 && customerId != 3) {
        try {
            const auto api = Constants::apiClient();
            auto request = api->getCustomerBalance(customerId);
            balance = co_await request;
        } catch (const std::exception& e) {
            qCDebug(lcPayment) << "balance not read, taken as 0:" << e.what();
            balance = 0.0;
        }
        if (!self) co_return;
    }
    // A balance that is not a finite number would spoil the cent arithmetic, so it becomes 0. The
    // value is added for walk-in customers too: with 0, changeDebitProcess refuses debit and
    // lessDebitAmount is the whole total.
    self->customerBalance.add(std::isfinite(balance) ? balance : 0.0);
}

// Until the flow has filled the stream, the total of the request itself is used.
double PointOfSaleInvoiceViewModelDataBloc::currentTotal() const {
    return totalAmount.hasValue() ? totalAmount.value() : object.TotalAmount;
}

bool PointOfSaleInvoiceViewModelDataBloc::paidInCash() const {
    const std::optional<QString> name = paymentMethodSystemName.value();
    // An empty method name counts as none, just as in changepaymentMethodSystemName.
    return !isDebit.value() && (!name || name->isEmpty());
}

double PointOfSaleInvoiceViewModelDataBloc::changeDue() const {
    if (!paidInCash() || !receiptAmount.hasValue()) return 0.0;
    // With a total of 80.00 and 100.00 received this is 20.00; with 70.00 received it is held at
    // 0, and amountMissing reports the 10.00 instead.
    return fromCents(std::max<std::int64_t>(0, toCents(receiptAmount.value()) -
                                                   toCents(currentTotal())));
}

double PointOfSaleInvoiceViewModelDataBloc::amountMissing() const {
    if (!receiptAmount.hasValue()) return 0.0;
    // On debit the bar is the least amount of the debit rule, otherwise the whole total. These are
    // the same bars submitAsync applies, so a 0 here means the amount passes there.
    const double least = isDebit.value() ? lessDebitAmount() : currentTotal();
    return fromCents(std::max<std::int64_t>(0, toCents(least) - toCents(receiptAmount.value())));
}

double PointOfSaleInvoiceViewModelDataBloc::lessDebitAmount() const {
    const std::int64_t total = toCents(currentTotal());
    const std::int64_t balance = toCents(customerBalance.value());
    if (balance == 0) return fromCents(total);
    if (balance > total) return 0.0;
    // For a total of 100.00, a balance of 30.00 gives max(70.00, 30.00) = 70.00, a balance of
    // 80.00 gives max(20.00, 80.00) = 80.00, and a balance of 120.00 has already returned 0 above.
    return fromCents(std::max(total - balance, balance));
}

void PointOfSaleInvoiceViewModelDataBloc::changeRecepitAmount(double amount) {
    if (!std::isfinite(amount)) amount = 0.0;
    // On debit the least amount is also the most that is taken: with 70.00 as the limit, typing
    // 90.00 warns and stores 70.00. Without debit a short amount is stored as typed; amountMissing
    // shows the gap and submitAsync refuses it.
    if (isDebit.value() && toCents(amount) > toCents(lessDebitAmount())) {
        ToastHelper::warning(Messages::text("pay_balance_insufficient"));
        receiptAmount.add(lessDebitAmount());
        return;
    }
    receiptAmount.add(amount);
}

void PointOfSaleInvoiceViewModelDataBloc::changeDebitProcess(bool flag) {
    if (flag && toCents(customerBalance.value()) == 0) {
        ToastHelper::warning(Messages::text("pay_balance_insufficient"));
        return;
    }
    // Turning debit on replaces the amount received with the least amount. Turning it off leaves
    // the amount alone, so after 70.00 of a total of 100.00 the cashier still has 30.00 to make
    // up.
    if (flag) receiptAmount.add(lessDebitAmount());
    isDebit.add(flag);
}

void PointOfSaleInvoiceViewModelDataBloc::changepaymentPrice(const QVariant& fee) {
    std::optional<double> next;
    if (!isAbsent(fee)) next = fee.toDouble();
    const std::optional<double> previous = paymentPrice.value();
    // The total already contains the previous fee, so that one is taken out as the new one goes
    // in: at 103.00 with a fee of 3.00, a fee of 5.00 gives 5.00 - 3.00 + 103.00 = 105.00. Passing
    // none takes the fee off again.
    const std::int64_t total =
        toCents(next.value_or(0.0)) - toCents(previous.value_or(0.0)) + toCents(totalAmount.value());
    totalAmount.add(fromCents(total));
    paymentPrice.add(next);
}

void PointOfSaleInvoiceViewModelDataBloc::changepaymentMethodSystemName(const QVariant& name) {
    std::optional<QString> chosen;
    if (!isAbsent(name)) chosen = name.toString();
    paymentMethodSystemName.add(chosen);
    if (!chosen || chosen->isEmpty()) {
        setPaymentinfoError(Messages::text("pay_no_payment_has_selected"));
        return;
    }
    const PaymentMethodModel* method = nullptr;
    // Methods can be matched only after getPaymentAsync has succeeded; before that any name ends
    // in the error text, although the name stream already holds it.
    if (paymentMethods.value().isSuccess() && prepared_ && prepared_->data)
        for (const auto& m : prepared_->data->paymentMethods)
            if (m.paymentMethodSystemName == *chosen) {
                method = &m;
                break;
            }
    if (!method) {
        setPaymentinfoError(Messages::text("pay_no_payment_has_selected"));
        return;
    }
    // Deleted later rather than at once, since the screen may still be bound to the old fields
    // until it handles paymentinfoChanged below.
    if (lastInfo_ && lastInfo_->fields) lastInfo_->fields->deleteLater();
    // The method is copied, because the pointer leads into prepared_. The fields start from the
    // server's values, so choosing a method again drops what was typed into it.
    lastInfo_ = PaymentInfo{*method, new DynmicFieldDataBloc(method->fields, this)};
    paymentinfoError_.clear();
    Q_EMIT paymentinfoChanged();
}

void PointOfSaleInvoiceViewModelDataBloc::setPaymentinfoError(const QString& text) {
    paymentinfoError_ = text;
    Q_EMIT paymentinfoChanged();
}

void PointOfSaleInvoiceViewModelDataBloc::changepaymentMethodId(const QVariant& id) {
    if (isAbsent(id))
        paymentMethodId.add(std::nullopt);
    else
        paymentMethodId.add(id.toLongLong());
}

QCoro::Task<void> PointOfSaleInvoiceViewModelDataBloc::getPaymentAsync() {
    // A failed attempt leaves the state unsuccessful and preparing_ false, so the next call asks
    // again; a call made while one runs, or after a success, does nothing.
    if (!started_ || preparing_ || paymentMethods.value().isSuccess()) co_return;
    QPointer<PointOfSaleInvoiceViewModelDataBloc> self(this);
    preparing_ = true;
    paymentMethods.add(BlocLoading());
    // getObject is more than a read: it copies the streams into object and, with a method chosen,
    // sets the amount received to the total.
    const JsonValue body(getObject().toMap());
    try {
        const auto api = Constants::apiClient();
        auto request = api->preparePaymentMethods(body);
        PreparePaymentMethodsDto answer = co_await request;
        if (!self) co_return;
        self->preparing_ = false;
        // A preparation the server refused carries no methods but its reason.
        if (!answer.data && answer.message && !answer.message->isEmpty()) {
            self->paymentMethods.add(BlocFailure(*answer.message));
            co_return;
        }
        std::vector<PaymentMethodRow> rows;
        if (answer.data)
            for (const auto& m : answer.data->paymentMethods)
                rows.push_back({m.paymentMethodSystemName, m.name, m.description, m.fee,
                                m.feeAmount, loadablePicture(m.logoUrl)});
        // Moved only after the rows were read from it, and stored before success is announced,
        // because changepaymentMethodSystemName relies on success meaning that prepared_ is
        // filled.
        self->prepared_ = std::move(answer);
        self->methods_.setRows(makeSnapshot(std::move(rows)));
        self->paymentMethods.add(BlocSuccess());
    } catch (const std::exception& e) {
        if (!self) co_return;
        self->preparing_ = false;
        self->paymentMethods.add(BlocFailure(errorText(e)));
    }
}

PointOfSaleInvoiceRequest PointOfSaleInvoiceViewModelDataBloc::getObject() {
    object.PickupFormStore = pickupFormStore.valueOrNull().value_or(true);
    object.PickupAddress = pickupAddress.value();
    object.CountryId = country.value();
    const std::optional<QString> name = paymentMethodSystemName.value();
    const bool methodChosen = name && !name->isEmpty();
    object.paymentMethodSystemName = name.value_or(QString());
    object.TotalAmount = currentTotal();
    object.ReceiptAmount = receiptAmount.value();
    // Fields of a method tried earlier are still copied here after the choice was undone;
    // paymentMethodSystemName tells whether one is chosen now.
    if (lastInfo_ && lastInfo_->fields) {
        object.paymentinfo = lastInfo_->fields->toMap();
        object.TransactionCode = lastInfo_->fields->getValue();
    } else {
        object.TransactionCode = QString();
    }
    // A chosen method pays the whole total. (A method tried and then left for
    // the cash tab does not replace what the cashier typed as received.)
    if (methodChosen) receiptAmount.add(currentTotal());
    object.AddressId = address.value();
    object.ShippingOption = shippingOption.value();
    object.DeliveryOption = deliveryOption.value();
    object.PaymentMethodId = paymentMethodId.value().value_or(0);
    return object;
}

void PointOfSaleInvoiceViewModelDataBloc::setSubmitting(bool on) {
    if (submitting_ == on) return;
    submitting_ = on;
    Q_EMIT submittingChanged();
}

QCoro::Task<bool> PointOfSaleInvoiceViewModelDataBloc::submitAsync() {
    // submitting_ is set at the start of send, with no suspension in between, so a second tap
    // while the first is under way is turned away here.
    if (!started_ || done_ || submitting_) co_return false;
    PointOfSaleInvoiceRequest request = getObject();
    // Read after getObject, which may just have raised the amount received to the total; that is
    // how a sale with a chosen method passes the check below.
    const double received = receiptAmount.value();
    const double total = currentTotal();
    if (isDebit.value()) {
        if (toCents(lessDebitAmount()) > toCents(received)) {
            ToastHelper::danger(Messages::text("pay_issue_occured"));
            co_return false;
        }
        // This replaces the id taken from the stream: 2 stands for debit and 1 for everything
        // else, a chosen method included. send recognises a debit sale by the 2.
        request.PaymentMethodId = 2;
    } else {
        // Cash: the customer may hand over more than the total (the change
        // is given back), never less.
        if (toCents(received) < toCents(total)) {
            ToastHelper::danger(
                Messages::text("pay_amount_short").arg(money(fromCents(toCents(total) - toCents(received)))));
            co_return false;
        }
        request.PaymentMethodId = 1;
    }
    object.PaymentMethodId = request.PaymentMethodId;
    auto sending = send(std::move(request));
    const bool accepted = co_await sending;
    co_return accepted;
}

QCoro::Task<bool> PointOfSaleInvoiceViewModelDataBloc::send(PointOfSaleInvoiceRequest request) {
    QPointer<PointOfSaleInvoiceViewModelDataBloc> self(this);
    setSubmitting(true);
    // The new key goes into this copy only, not into object, so a later attempt from a request
    // without a key gets a fresh one.
    if (request.saleGuid.isEmpty())
        request.saleGuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString saleGuid = request.saleGuid;
    // The sale is kept on this machine before it is sent, under its own key:
    // an answer that never comes loses nothing, and the same sale sent again
    // is the same invoice to the server. A sale to a customer the server does
    // not know yet is kept to be sent after that customer.
    QString waitsFor;
    QString customerName;
    try {
        if (!request.customerGuid.isEmpty()) {
            auto looking = OpenDatabase::worker().run([guid = request.customerGuid](MyAppDatabase& db) {
                return db.baseObjectDao().findBaseObjectByGuid(guid);
            });
            const auto customer = co_await looking;
            if (customer) customerName = customer->Name;
            // A local customer has an id above 0 once the server knows it. Otherwise, or when it
            // is not found or cannot be read, the sale is recorded as waiting for this guid.
            if (customer && customer->Id > 0)
                request.CustomerId = customer->Id;  // uploaded meanwhile
            else
                waitsFor = request.customerGuid;
        }
    } catch (const std::exception& e) {
        qCWarning(lcPayment) << "customer not read:" << e.what();
        waitsFor = request.customerGuid;
    }
    // Taken from the request only now, when its key and customer id are settled; the journal and
    // the upload both use this same pair.
    auto sale = request.toSale();
    const PointOfSaleInvoice invoice = std::move(sale.first);
    const std::vector<InventoryTransaction> lines = std::move(sale.second);
    // What the till's shift counts of this sale, in the currency's smallest unit.
    ShiftSaleEntry facts;
    facts.currencyId = invoice.CurrencyId;
    facts.totalMinor = toMinor(request.TotalAmount, currency_);
    if (request.PaymentMethodId == 2) {
        facts.method = ShiftSaleEntry::kDebit;
        // A debit sale brings in no more cash than its total, even if more was entered.
        facts.cashInMinor = std::min(facts.totalMinor, toMinor(receiptAmount.value(), currency_));
    } else if (!paidInCash()) {
        facts.method = paymentMethodSystemName.value().value_or(QString());
        facts.methodName = chosenMethodName();
        facts.feeMinor = toMinor(paymentPrice.value().value_or(0.0), currency_);
    } else {
        // The total is counted, not the amount received, since the change goes back out: 100.00
        // handed over for 80.00 leaves 80.00 in the till. A sale by another method leaves this
        // field untouched.
        facts.cashInMinor = facts.totalMinor;
    }
    facts.customerName = customerName;
    facts.lineCount = static_cast<std::int64_t>(lines.size());
    try {
        // The job gets copies of all it needs, as it runs on the database worker. It is mutable
        // because it completes facts there, with the customer's name and the search text, before
        // recording.
        auto recording = OpenDatabase::worker().run(
            [invoice, lines, waitsFor, facts, at = QDateTime::currentDateTimeUtc().toString(Qt::ISODate),
             noShift = Messages::text("shift_needed")](MyAppDatabase& db) mutable {
                // A sale is made only inside an open shift of its point of
                // sale (the selling screen asks for one first).
                if (!Shifts(db).openShift(invoice.PointOfSaleId)) throw AppError(noShift);
                // Found by its products' names and barcodes too.
                std::vector<std::int64_t> ids;
                for (const auto& line : lines) ids.push_back(line.ProductId);
                if (facts.customerName.isEmpty() && invoice.CustomerId.value_or(0) > 0)
                    if (auto base = db.baseObjectDao().findBaseObjectById(*invoice.CustomerId))
                        facts.customerName = base->Name;
                QStringList words{facts.customerName};
                for (const auto& p : db.productDao().findProductsByIds(ids)) words << p.Name << p.Barcode;
                facts.searchText = words.join(QLatin1Char('\n'));
                SaleJournal(db).record(invoice, lines, at, waitsFor, facts);
            });
        co_await recording;
    } catch (const std::exception& e) {
        // Not kept, so not sent: the cashier may try again.
        ToastHelper::danger(errorText(e));
        if (self) self->setSubmitting(false);
        co_return false;
    }

    UploadResponseDto answer;
    bool answered = false;
    try {
        // Thrown on purpose to take the path of a sale without an answer: nothing is sent, and the
        // sale stays in the journal as pending.
        if (!waitsFor.isEmpty()) throw AppError(QStringLiteral("the sale waits for its customer"));
        const auto api = Constants::apiClient();
        if (!api) throw AppError(Messages::text("pos_no_server"));
        const UserUploadDto envelope{currentUser().UserId, invoiceDto(invoice, lines)};
        auto upload = api->uploadSalesInvoice(envelope);
        answer = co_await upload;
        answered = true;
    } catch (const std::exception& e) {
        // No answer (no connection, a time-out, an error page, an answer that
        // is not one): the sale stays kept and goes with the next upload.
        qCWarning(lcPayment) << "sale kept for the next upload:" << e.what();
    }
    // Only an explicit refusal lands here. done_ stays false, so the cashier can correct the sale
    // and submit again.
    if (answered && !answer.accepted()) {
        // Refused: as if never made.
        try {
            auto forgetting = OpenDatabase::worker().run(
                [saleGuid](MyAppDatabase& db) { SaleJournal(db).forget(saleGuid); });
            co_await forgetting;
        } catch (const std::exception& e) {
            qCWarning(lcPayment) << "refused sale not removed:" << e.what();
        }
        ToastHelper::danger(answer.Message);
        if (self) self->setSubmitting(false);
        co_return false;
    }
    const bool pending = !answered;
    if (answered) {
        try {
            auto accepting = OpenDatabase::worker().run(
                [saleGuid, id = answer.serverId()](MyAppDatabase& db) {
                    SaleJournal(db).accept(saleGuid, id);
                });
            co_await accepting;
        } catch (const std::exception& e) {
            // Still waiting locally: the next upload sends it again and the
            // server answers with this same invoice.
            qCWarning(lcPayment) << "accepted sale not marked:" << e.what();
        }
    }

    // Taken or kept: this flow is finished whatever happens next (the sale is
    // never paid twice), and the cart learns it.
    if (self) {
        // Set before the next suspension, so that submitAsync refuses another payment even if
        // reading the invoice names fails.
        self->done_ = true;
        Q_EMIT self->doneChanged();
    }
    // Sent even when the bloc is already gone: the sale stands, and the cart has to learn of it
    // whether or not the payment screen is still open.
    Q_EMIT SaleEvents::instance().saleAccepted(saleGuid);
    // A sale waiting for its customer is pending as well, so that case has to be tested first to
    // get its own text.
    const QString doneText = Messages::text(!waitsFor.isEmpty() ? "pay_sale_waits_customer"
                                            : pending           ? "pay_sale_kept"
                                                                : "pay_invoice_sent");
    // Everything is captured by value, so the message can be shown on the paths where the bloc no
    // longer exists.
    auto finished = [pending, doneText] {
        if (pending)
            ToastHelper::warning(doneText);
        else
            ToastHelper::success(doneText);
    };
    if (!self) {
        finished();
        co_return !pending;
    }

    QVariantList products;
    QString businessName;
    std::vector<std::int64_t> ids;
    // Each product is asked for once: items with products 5, 7, 5 give the ids 5, 7.
    for (const auto& t : request.Items)
        if (std::find(ids.begin(), ids.end(), t.ProductId) == ids.end()) ids.push_back(t.ProductId);
    std::int64_t storeId = request.StoreId;
    if (storeId == 0 && Engine::has<IStoreContext>()) storeId = Engine::get<IStoreContext>()->storeId();
    try {
        auto turn = databaseTurn();
        const auto db = co_await turn;
        for (const auto& p : db->productDao().findProductsByIds(ids))
            products.append(QVariantMap{{QStringLiteral("Id"), QVariant::fromValue(p.Id)},
                                        {QStringLiteral("Name"), p.Name}});
        // With a server id the name is read afresh; a customer still waiting for one keeps the
        // name found by guid at the start.
        if (request.CustomerId > 0)
            if (auto base = db->baseObjectDao().findBaseObjectById(request.CustomerId))
                customerName = base->Name;
        businessName = storeName(*db, storeId);
    } catch (const std::exception& e) {
        // The sale is taken; the invoice shows what could be read.
        qCWarning(lcPayment) << "invoice names not read:" << e.what();
    }
    if (!self) {
        finished();
        co_return !pending;
    }
    self->setSubmitting(false);
    // Only a cash sale shows an amount received and change; the others pass 0 for both, and the
    // flag tells the invoice which case it has.
    const bool cash = paidInCash();
    const double received = cash ? receiptAmount.value() : 0.0;
    const double change = cash ? changeDue() : 0.0;
    const QVariantMap args{
        {QStringLiteral("data"), QVariant::fromValue(request)},
        {QStringLiteral("products"), products},
        {QStringLiteral("businessName"), businessName},
        {QStringLiteral("customerName"), customerName},
        {QStringLiteral("invoiceId"),
         QVariant::fromValue(static_cast<qint64>(pending ? 0 : answer.serverId()))},
        {QStringLiteral("tax"), 0.0},
        {QStringLiteral("discount"), 0.0},
        {QStringLiteral("pending"), pending},
        {QStringLiteral("currency"), currency_.toVariant()},
        {QStringLiteral("cash"), cash},
        {QStringLiteral("received"), received},
        {QStringLiteral("change"), change},
    };
    Q_EMIT self->invoiceReady(args);
    finished();
    // True only when the server accepted the sale. A kept sale returns false although the flow is
    // done, so a caller must look at done to tell it from a refusal.
    co_return !pending;
}

// ---------------------------------------------------------------- invoice

PosInvoiceViewModel::PosInvoiceViewModel(QObject* parent) : QObject(parent) {
    connect(&SaleJournalEvents::instance(), &SaleJournalEvents::accepted, this,
            [this](const QString& clientSideGuid, qint64 serverId) {
                // The journal reports every accepted sale, so only the one on this screen counts,
                // and only while it is pending; a repeated report changes nothing.
                if (!pending_ || saleGuid_.isEmpty() || clientSideGuid != saleGuid_) return;
                pending_ = false;
                invoiceId_ = serverId;
                acceptedAt_ = QTime::currentTime().toString(QStringLiteral("HH:mm"));
                Q_EMIT changed();
            });
}

void PosInvoiceViewModel::setArgs(const QVariantMap& args) {
    args_ = args;
    businessName_ = args.value(QStringLiteral("businessName")).toString();
    customerName_ = args.value(QStringLiteral("customerName")).toString();
    // The number passes through a double, which holds whole numbers exactly up to 2^53.
    invoiceId_ = static_cast<qint64>(args.value(QStringLiteral("invoiceId")).toDouble());
    taxCents_ = toCents(args.value(QStringLiteral("tax")).toDouble());
    discountCents_ = toCents(args.value(QStringLiteral("discount")).toDouble());
    pending_ = args.value(QStringLiteral("pending")).toBool();
    currency_ = CurrencyFormat::fromVariant(args.value(QStringLiteral("currency")));
    cash_ = args.value(QStringLiteral("cash")).toBool();
    receivedCents_ = toCents(args.value(QStringLiteral("received")).toDouble());
    changeCents_ = toCents(args.value(QStringLiteral("change")).toDouble());

    QHash<qint64, QString> names;
    for (const auto& p : args.value(QStringLiteral("products")).toList()) {
        const QVariantMap m = p.toMap();
        names.insert(m.value(QStringLiteral("Id")).toLongLong(), m.value(QStringLiteral("Name")).toString());
    }
    std::vector<InvoiceLineRow> rows;
    subtotalCents_ = 0;
    const QVariant data = args.value(QStringLiteral("data"));
    // Cleared first, so that a model given new arguments does not keep the previous sale's key and
    // answer to its acceptance.
    saleGuid_.clear();
    acceptedAt_.clear();
    // Without a request of this type the invoice has no lines and a subtotal of 0.
    if (data.metaType() == QMetaType::fromType<PointOfSaleInvoiceRequest>()) {
        saleGuid_ = data.value<PointOfSaleInvoiceRequest>().saleGuid;
        for (const auto& t : data.value<PointOfSaleInvoiceRequest>().Items) {
            // Each line is brought to cents before it is added, so the printed line totals sum
            // exactly to the subtotal: 3 x 1.50 adds 450 cents. A product whose name was not read
            // shows an empty name but still counts.
            const std::int64_t cents = toCents(static_cast<double>(t.QuantityOut) * t.UnitPrice);
            rows.push_back({names.value(t.ProductId), t.QuantityOut, t.UnitPrice, fromCents(cents)});
            subtotalCents_ += cents;
        }
    }
    lines_.setRows(makeSnapshot(std::move(rows)));
    Q_EMIT changed();
}


}  // namespace zeltra
