// Every decoder of an ERP or identity server answer on arbitrary bytes: the
// body goes through the same reader as HttpClient, then through each decoder
// of its JSON kind. A decoder either gives a value or throws AppError.
#include "FuzzSupport.h"
#include "api/ErpDtos.h"
#include "api/HttpClient.h"
#include "api/IdentityApi.h"
#include "foundation/Error.h"

#include <cstdlib>

using namespace zeltra;

namespace {

template <class F>
void decode(F&& f) {
    try {
        f();
    } catch (const AppError& e) {
        if (e.message().isEmpty()) std::abort();  // a refusal always says why
    }
}

// Each object decoder with the key it reads first: an answer without that key
// stops at once with "is missing", so the decoder is tried only when it is there
// (exceptions are the cost of a run; this keeps runs fast without losing paths).
struct ObjectAnswer {
    const char* firstKey;
    void (*decode)(const JsonValue& v);
};

const ObjectAnswer kObjectAnswers[] = {
    {"BaseObjects", [](const JsonValue& v) { StoresDto::fromJson(v); }},
    {"baseObjects", [](const JsonValue& v) { CustomersDto::fromJson(v); }},
    {"baseObjects", [](const JsonValue& v) { VendorsDto::fromJson(v); }},
    {"baseObjects", [](const JsonValue& v) { WarehousesDto::fromJson(v); }},
    {"accounts", [](const JsonValue& v) { AccountsDto::fromJson(v); }},
    {"accountingClasses", [](const JsonValue& v) { AccountingClassDto::fromJson(v); }},
    {"countries", [](const JsonValue& v) { CountryDto::fromJson(v); }},
    {"states", [](const JsonValue& v) { StateProvinceDto::fromJson(v); }},
    {"districts", [](const JsonValue& v) { DistrictDto::fromJson(v); }},
    {"Roles", [](const JsonValue& v) { RolesDto::fromJson(v); }},
    {"products", [](const JsonValue& v) { ProductMappingDto::fromJson(v); }},
    {"Id", [](const JsonValue& v) { UserDto::fromJson(v); }},
    {"Id",
     [](const JsonValue& v) {
         const UploadResponseDto r = UploadResponseDto::fromJson(v);
         (void)r.accepted();
         (void)r.serverId();
     }},
    {"baseObjectModel", [](const JsonValue& v) { StoreCustomerDto::fromJson(v); }},
    {"baseObjectModel", [](const JsonValue& v) { StoreVendorDto::fromJson(v); }},
    {"baseObject", [](const JsonValue& v) { StoreEmployeeDataDto::fromJson(v).toJson(); }},
    {"Status",
     [](const JsonValue& v) {
         // The payment answer is handed on in its written form: it must read back the same.
         const PreparePaymentMethodsDto d = PreparePaymentMethodsDto::fromJson(v);
         if (PreparePaymentMethodsDto::fromJson(d.toJson()).toJson() != d.toJson()) std::abort();
     }},
    {"Id", [](const JsonValue& v) { RegisterSyncDeviceResponse::fromJson(v); }},
    {"Id", [](const JsonValue& v) { LoginResponse::fromJson(v); }},
};

void objectAnswers(const JsonValue& v) {
    const JsonObject& o = v.toObject();
    for (const ObjectAnswer& a : kObjectAnswers)
        if (o.find(QLatin1String(a.firstKey))) decode([&] { a.decode(v); });
}

void listAnswers(const JsonValue& v) {
    decode([&] { storeCurrenciesFromJson(v); });
    decode([&] { pointOfSalesFromJson(v); });
    decode([&] { storeCategoriesFromJson(v); });
    decode([&] { notificationsFromJson(v); });
    decode([&] { searchResultsFromJson(v); });
}

void valueAnswers(const JsonValue& v) {
    decode([&] { notificationReceivedFromJson(v); });
    decode([&] { customerBalanceFromJson(v); });
    decode([&] { deviceDeletedFromJson(v); });
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::silenceQtMessages();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray body = fuzz::bytes(data, size);
    // A refused request shows the server's message from any body.
    if (serverMessage(body).size() > body.size() + 1) std::abort();
    // The quantities are read record by record from the text itself.
    decode([&] {
        QString error;
        if (!quantitiesFromText(body, &error) && error.isEmpty()) std::abort();
    });
    const auto v = JsonValue::parse(body);
    if (!v) return 0;
    // Each decoder first checks the answer's kind; only decoders of this kind go further.
    if (v->isObject())
        objectAnswers(*v);
    else if (v->isArray())
        listAnswers(*v);
    else
        valueAnswers(*v);
    return 0;
}
