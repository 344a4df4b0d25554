#pragma once

#include "ErpDtos.h"
#include "HttpClient.h"
#include "IdentityApi.h"
#include "foundation/Contexts.h"

#include <functional>
#include <memory>
#include <optional>

namespace zeltra {

// The ERP server refused the session (401) and renewing the sign-in did not
// help: only a new sign-in can go on.
class SignInExpired : public AppError {
public:
    SignInExpired();
};

// How the ERP client renews an expired sign-in. The session layer installs
// the renewal (a sign-in with the stored credentials, as at start); until then
// a refused session is an ordinary error.
struct SessionRenewal {
    // Answers the new "Authorization" value, or throws: SignInExpired when the
    // stored credentials are refused, the transport's error when the identity
    // server cannot be asked.
    using Renew = std::function<QCoro::Task<QString>()>;
    static void install(Renew renew);
    static const Renew& installed();
    // True once a request of this process ended with SignInExpired, until a
    // later renewal is accepted.
    static bool signInNeeded();
    [[noreturn]] static void expired();
};

// Typed client of the ERP server's REST API. Every operation is one request;
// its decoded answer or its error goes straight back to the caller. A request
// refused with 401 renews the sign-in once (SessionRenewal) and is sent again
// with the new token; when that fails too it ends with SignInExpired. Later
// requests of this client carry the renewed token.
class ApiRestClient {
public:
    ApiRestClient(HttpSession session, QString baseUrl);
    const HttpClient& http() const { return http_; }

    // Reading operations.
    QCoro::Task<StoresDto> getStores(std::int64_t userId) const;
    QCoro::Task<CustomersDto> getCustomers(std::int64_t storeId) const;
    QCoro::Task<VendorsDto> getSuppliers(std::int64_t storeId) const;
    QCoro::Task<AccountsDto> getAccounts() const;
    QCoro::Task<AccountingClassDto> getAccountingClasses(std::int64_t storeId) const;
    QCoro::Task<std::vector<StoreCurrencyMapping>> getStoreCurrencies(std::int64_t storeId) const;
    QCoro::Task<WarehousesDto> getWarehouses(std::int64_t storeId) const;
    QCoro::Task<std::vector<PointOfSale>> getPointOfSales(std::int64_t storeId) const;
    QCoro::Task<ProductMappingDto> getProducts(std::int64_t storeId, std::int64_t pageIndex) const;
    // The same page as its text, neither parsed nor decoded: the download asks
    // for the next page before it reads this one (decodeProducts, anywhere).
    QCoro::Task<QByteArray> getProductsText(std::int64_t storeId, std::int64_t pageIndex) const;
    // Parses and decodes the text of a products page; a text that is not JSON
    // fails as any answer does, naming `where` (productsWhere()).
    static ProductMappingDto decodeProducts(const QByteArray& text, const QString& where);
    QString productsWhere() const;
    QCoro::Task<CountryDto> getCountries() const;
    QCoro::Task<StateProvinceDto> getStates() const;
    QCoro::Task<DistrictDto> getDistricts() const;
    QCoro::Task<RolesDto> getRoles() const;
    QCoro::Task<std::vector<Sector>> getStoreCategories() const;
    QCoro::Task<std::vector<ProductQuantity>> getQuantities(std::int64_t storeId) const;
    // token goes into "Authorization" as given; null sends no such header.
    QCoro::Task<UserDto> GetUserInfo(std::optional<QString> token) const;
    QCoro::Task<std::vector<DataNotification>> getNotifications(QString pushToken) const;
    QCoro::Task<std::int64_t> notificationReceived(std::int64_t userId,
                                                   std::int64_t maxNotificationId) const;

    // Writing operations. A refusal (status other than 200) is a normal answer.
    QCoro::Task<UploadResponseDto> uploadStore(UserUploadDto envelope) const;
    QCoro::Task<UploadResponseDto> uploadWarehouse(UserUploadDto envelope) const;
    QCoro::Task<UploadResponseDto> uploadEmployee(UserUploadDto envelope) const;
    QCoro::Task<UploadResponseDto> uploadCustomer(UserUploadDto envelope) const;
    QCoro::Task<UploadResponseDto> uploadVendor(UserUploadDto envelope) const;
    QCoro::Task<UploadResponseDto> uploadProduct(UserUploadDto envelope) const;
    QCoro::Task<UploadResponseDto> uploadPointOfSale(UserUploadDto envelope) const;
    QCoro::Task<UploadResponseDto> uploadSalesInvoice(UserUploadDto envelope) const;
    QCoro::Task<StoreEmployeeDataDto> registerEmployee(std::int64_t userId, std::int64_t storeId,
                                                       std::int64_t baseObjectId) const;
    QCoro::Task<StoreVendorDto> registerVendor(std::int64_t userId, std::int64_t storeId,
                                               std::int64_t baseObjectId) const;
    QCoro::Task<StoreCustomerDto> registerCustomer(std::int64_t userId, std::int64_t storeId,
                                                   std::int64_t baseObjectId) const;
    QCoro::Task<std::vector<BaseObjectSearchModelDto>> searchBaseObjects(QString emailOrPhone,
                                                                         std::int64_t type) const;
    QCoro::Task<PreparePaymentMethodsDto> preparePaymentMethods(JsonValue request) const;
    QCoro::Task<double> getCustomerBalance(std::int64_t customerId) const;
    QCoro::Task<RegisterSyncDeviceResponse> registerDevice(RegisterSyncDevice device) const;
    QCoro::Task<bool> deleteRegisterDevice(DeviceRegistration registration) const;

private:
    // A GET whose answer, when large, is decoded on a thread of its own.
    template <class Dto>
    QCoro::Task<Dto> getDecoded(QString path, QueryList query,
                                Dto (*decode)(const JsonValue&)) const;
    // A GET whose answer text is read by `read` (nullopt and the reason when
    // the text is not JSON of the expected form) away from the event loop.
    template <class Dto>
    QCoro::Task<Dto> getRead(QString path, QueryList query,
                             std::optional<Dto> (*read)(QByteArrayView, QString*)) const;
    // Every operation goes through here: the request, and on 401 the renewal
    // and one repeat.
    QCoro::Task<HttpAnswer> request(QByteArray method, QString path, QueryList query = {},
                                    HeaderList headers = {},
                                    std::optional<JsonValue> body = std::nullopt,
                                    AnswerKind kind = AnswerKind::Json) const;
    QCoro::Task<JsonValue> get(QString path, QueryList query = {}) const;
    QCoro::Task<JsonValue> post(QString path, JsonValue body) const;
    QCoro::Task<UploadResponseDto> upload(QString path, UserUploadDto envelope) const;
    HttpClient http_;
    // The renewed "Authorization" value, sent instead of the session's one
    // (empty until a renewal); shared with the requests under way.
    std::shared_ptr<QString> renewed_ = std::make_shared<QString>();
};

// The process-wide clients and the ERP session factory.
struct Constants {
    // A new session for the ERP server from the session objects of the
    // registry: the entity and store cookies, "Authorization" and "Cookie".
    static HttpSession getHttpSession();
    // A new ERP client on a fresh session, base address = ERP address + "/api".
    static std::shared_ptr<ApiRestClient> newApiClient();
    static std::shared_ptr<IdentityApiRestClient> newIdentityClient();

    // The shared clients; a request under way keeps the client it started on.
    static std::shared_ptr<ApiRestClient> apiClient();
    static void setApiClient(std::shared_ptr<ApiRestClient> client);
    static std::shared_ptr<IdentityApiRestClient> identityClient();
    static void setIdentityClient(std::shared_ptr<IdentityApiRestClient> client);
};

// Rebuilds the shared ERP client whenever the session changes.
class ERPRegenerateHttpClient : public ERegenerateHttpClient {
public:
    std::int64_t order() const override { return 1; }
    QCoro::Task<void> process() override;
};

}  // namespace zeltra
