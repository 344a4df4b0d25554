/*
 * Turns a sale request into its map form, reads an invoice from that map and puts the sale's key
 * on the invoice and its lines. The conversions are chained: toSale() calls toInvoice(), which
 * calls toMap(), so a field left out of the map, such as saleGuid, has to be set on the invoice
 * afterwards. The request itself stays unchanged.
 */
#include "PointOfSaleInvoiceRequest.h"

#include <QUuid>

namespace zeltra {

namespace {

template <class T>
JsonValue optional(const std::optional<T>& v) {
    // Presence decides, not content: an optional holding 0 or an empty string keeps that value.
    return v ? JsonValue(*v) : JsonValue();
}

}  // namespace

JsonObject PointOfSaleInvoiceRequest::toMap() const {
    JsonObject o;
    o.reserve(22);
    o.append(QStringLiteral("TransactionCode"), TransactionCode);
    o.append(QStringLiteral("paymentMethodSystemName"), paymentMethodSystemName);
    o.append(QStringLiteral("DeliveryOption"), optional(DeliveryOption));
    o.append(QStringLiteral("ShippingOption"), optional(ShippingOption));
    o.append(QStringLiteral("PickupAddress"), optional(PickupAddress));
    o.append(QStringLiteral("AddressId"), optional(AddressId));
    o.append(QStringLiteral("CountryId"), optional(CountryId));
    o.append(QStringLiteral("StateProvinceId"), optional(StateProvinceId));
    o.append(QStringLiteral("DistrictId"), optional(DistrictId));
    o.append(QStringLiteral("StoreId"), StoreId);
    o.append(QStringLiteral("PointOfSaleId"), PointOfSaleId);
    o.append(QStringLiteral("PaymentMethodId"), PaymentMethodId);
    o.append(QStringLiteral("CustomerId"), CustomerId);
    o.append(QStringLiteral("Reference"), optional(Reference));
    o.append(QStringLiteral("PickupFormStore"), PickupFormStore);
    o.append(QStringLiteral("CurrencyId"), CurrencyId);
    o.append(QStringLiteral("TotalAmount"), TotalAmount);
    o.append(QStringLiteral("ReceiptAmount"), ReceiptAmount);
    o.append(QStringLiteral("DiscountAmount"), DiscountAmount);
    JsonArray items;
    items.reserve(Items.size());
    for (const auto& t : Items) items.emplace_back(t.toJson());
    o.append(QStringLiteral("Items"), std::move(items));
    // A list that is present but empty gives an empty object, not null.
    if (paymentinfo) {
        JsonObject info;
        // These names come from data and may repeat, hence insert() where the distinct fixed keys
        // use append().
        for (const auto& [name, value] : *paymentinfo) info.insert(name, value);
        o.append(QStringLiteral("paymentinfo"), std::move(info));
    } else {
        o.append(QStringLiteral("paymentinfo"), JsonValue());
    }
    return o;
}

PointOfSaleInvoice PointOfSaleInvoiceRequest::toInvoice() const {
    return PointOfSaleInvoice::fromJson(toMap());
}

std::pair<PointOfSaleInvoice, std::vector<InventoryTransaction>>
PointOfSaleInvoiceRequest::toSale() const {
    PointOfSaleInvoice invoice = toInvoice();
    invoice.ClientSideGuid = saleGuid;
    // Works on a copy, so ids made below are not stored in Items: a second call gives such lines
    // new ClientIds under the same saleGuid.
    std::vector<InventoryTransaction> lines = Items;
    for (auto& line : lines) {
        line.ClientSideGuid = saleGuid;
        if (line.ClientId.isEmpty())
            line.ClientId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    }
    return {std::move(invoice), std::move(lines)};
}

// Built on the first call and shared from then on, so that emitters and listeners meet on one
// object.
SaleEvents& SaleEvents::instance() {
    static SaleEvents events;
    return events;
}

}  // namespace zeltra
