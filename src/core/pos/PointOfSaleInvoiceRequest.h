#pragma once

#include "db/Records.h"
#include "foundation/Json.h"

#include <QMetaType>
#include <QObject>
#include <QString>

#include <cmath>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace zeltra {

// An amount of money in cents. Amounts are compared and summed in cents so
// that 99.999999 and 100.0 are the same total and 0.1 + 0.2 is 0.30.
inline std::int64_t toCents(double amount) { return std::llround(amount * 100.0); }
inline bool sameAmount(double a, double b) { return toCents(a) == toCents(b); }

// The sale being paid: built by the cart from its active lines, completed by
// the payment flow, read into the invoice that is sent. Its map form is the
// body of the payment-method preparation and the source of the invoice.
struct PointOfSaleInvoiceRequest {
    QString TransactionCode;
    QString paymentMethodSystemName;
    std::optional<QString> DeliveryOption;
    std::optional<QString> ShippingOption;
    std::optional<QString> PickupAddress;
    std::optional<std::int64_t> AddressId;
    std::optional<std::int64_t> CountryId;
    std::optional<std::int64_t> StateProvinceId;
    std::optional<std::int64_t> DistrictId;
    std::int64_t StoreId = 0;
    std::int64_t PointOfSaleId = 0;
    std::int64_t PaymentMethodId = 1;
    std::int64_t CustomerId = 0;
    std::optional<QString> Reference;
    bool PickupFormStore = true;
    std::int64_t CurrencyId = 0;
    double TotalAmount = 0;
    double ReceiptAmount = 0;
    double DiscountAmount = 0;
    std::vector<InventoryTransaction> Items;
    // The chosen payment method's fields, name -> value, in field order; a
    // later field of the same name replaces an earlier one.
    std::optional<std::vector<std::pair<QString, QString>>> paymentinfo;

    // This sale's own key, made once when the cart builds the request; it is
    // not part of the map form. The cart learns by it that its sale was taken.
    QString saleGuid;
    // A customer made here that has no server id yet (CustomerId is then 0):
    // its ObjectGuid. The sale waits for it (SaleJournal). Not in the map form.
    QString customerGuid;

    // Every key above in this order; absent optionals are null.
    JsonObject toMap() const;
    // The invoice read from the map form (the invoice record's JSON reader):
    // what the server is sent for this sale.
    PointOfSaleInvoice toInvoice() const;
    // The invoice and its lines as they are kept on this machine and sent:
    // under saleGuid (ClientSideGuid), each line with a ClientId of its own.
    std::pair<PointOfSaleInvoice, std::vector<InventoryTransaction>> toSale() const;
};

// Tells the screens that outlive a payment flow (the cart below it) that the
// server accepted a sale.
class SaleEvents : public QObject {
    Q_OBJECT
public:
    static SaleEvents& instance();
Q_SIGNALS:
    // Taken by the server, or kept to be sent with the next upload: either
    // way the sale is made.
    void saleAccepted(const QString& saleGuid);
    // The cart kept under `key` (a user's point of sale) was changed by the
    // selling screen `by`.
    void cartChanged(const QString& key, const QObject* by);
};

}  // namespace zeltra

Q_DECLARE_METATYPE(zeltra::PointOfSaleInvoiceRequest)
