/*
 * Sends requests to the ERP server, turns the JSON answers into DTOs and keeps the shared clients.
 * The endpoint methods build a path and query and go through get, post, getDecoded, getRead or
 * directly to request, where a refused token is renewed and the request repeated. The renewal
 * function and the flag for a needed sign-in are shared by the whole process, while a renewed
 * token belongs to the client. Constants builds clients from the current user, store and settings;
 * the ERP client has to be set before apiClient can return it.
 */
#include "ApiRestClient.h"

#include "i18n/Messages.h"

#include "foundation/Elsewhere.h"
#include "foundation/Engine.h"
#include "foundation/JsonRead.h"
#include "foundation/Profile.h"

namespace zeltra {

namespace {

QString num(std::int64_t v) {
    return QString::number(v);
}

}  // namespace

// ---- sign-in renewal ----

namespace {
// A function-local static is built on first use, so install works whatever the order in which
// other files' statics are initialised. Until then the function is empty, which request takes as
// "no renewal possible".
SessionRenewal::Renew& renewal() {
    static SessionRenewal::Renew renew;
    return renew;
}
// Raised by SessionRenewal::expired and lowered in request once a repeated request is accepted.
bool& signInNeededFlag() {
    static bool needed = false;
    return needed;
}
const QString kAuthorization = QStringLiteral("Authorization");

// The "Authorization" value a request sends: its own header, else the session's.
std::optional<QString> authorizationOf(const HttpSession& session, const HeaderList& headers) {
    // The request's own headers are searched first, so a token given for one call wins over the
    // session's. HTTP header names ignore case, hence the comparison: "authorization" matches too.
    for (const auto& [name, value] : headers)
        if (name.compare(kAuthorization, Qt::CaseInsensitive) == 0) return value;
    for (const auto& [name, value] : session.headers)
        if (name.compare(kAuthorization, Qt::CaseInsensitive) == 0) return value;
    return std::nullopt;
}

// Overwrites an existing entry instead of adding a second one, so the list does not end up with
// both the old and the new token.
void setAuthorization(HeaderList& headers, const QString& value) {
    for (auto& [name, v] : headers)
        if (name.compare(kAuthorization, Qt::CaseInsensitive) == 0) {
            v = value;
            return;
        }
    headers.emplace_back(kAuthorization, value);
}
}  // namespace

SignInExpired::SignInExpired()
    : AppError(Messages::text("netSignInExpired")) {}

// Replaces the function used so far. With an empty one, request passes a 401 on to its caller
// unchanged.
void SessionRenewal::install(Renew renew) {
    renewal() = std::move(renew);
}
const SessionRenewal::Renew& SessionRenewal::installed() {
    return renewal();
}
bool SessionRenewal::signInNeeded() {
    return signInNeededFlag();
}
// The flag goes up before the throw, so whoever catches SignInExpired already finds signInNeeded()
// true.
void SessionRenewal::expired() {
    signInNeededFlag() = true;
    throw SignInExpired();
}

ApiRestClient::ApiRestClient(HttpSession session, QString baseUrl)
    : http_(std::move(session), std::move(baseUrl)) {}

// Sends the request and, after a 401 with a renewal installed, obtains a token and repeats it
// exactly once. Other errors reach the caller unchanged. A second 401 becomes SignInExpired, so
// callers can tell a lost sign-in from an ordinary refusal.
QCoro::Task<HttpAnswer> ApiRestClient::request(QByteArray method, QString path, QueryList query,
                                               HeaderList headers, std::optional<JsonValue> body,
                                               AnswerKind kind) const {
    // The client may be replaced (and destroyed) while the request is under
    // way: what the repeat needs is copied before the first wait.
    const HttpClient http = http_;
    // The pointer is copied, not the string: a token stored through it below is seen by this
    // client's later requests, and the string stays alive even if the client is destroyed during a
    // wait.
    const std::shared_ptr<QString> renewed = renewed_;
    // A request given its own token keeps it; the others carry the renewed one.
    if (!renewed->isEmpty() && !authorizationOf({}, headers)) setAuthorization(headers, *renewed);
    // Kept for the check after a 401, which has to know exactly which token the server refused.
    const std::optional<QString> sent = authorizationOf(http.session(), headers);
    try {
        // The arguments are passed without being moved, because the repeat below needs them again.
        co_return co_await http.send(method, path, query, headers, body, kind);
    } catch (const HttpStatusError& e) {
        // C++ does not allow co_await inside a catch block. This one therefore only filters: a 401
        // that can be renewed falls through to the code below, everything else is rethrown.
        if (e.status() != 401 || !renewal()) throw;
    }
    // The token was refused. When another request has renewed it meanwhile,
    // its token is used; otherwise the sign-in is renewed once here.
    QString token;
    if (Engine::has<IUserContext>()) token = Engine::get<IUserContext>()->token();
    // If "Bearer A" was refused and the user context now holds "Bearer B", B is used without
    // another renewal. If it still holds "Bearer A", is empty or has only the bare scheme, there
    // is nothing new to try and the renewal runs.
    if (token.isEmpty() || token == QLatin1String("Bearer ") || token == sent) {
        // A local copy keeps the function alive during the wait, even if install replaces the
        // shared one meanwhile. If it throws, the exception leaves request before the stored token
        // is changed.
        const SessionRenewal::Renew renew = renewal();
        token = co_await renew();
    }
    *renewed = token;
    // The copied client's session still has its old header, so the new token goes into the
    // request's own headers. A refused token that the caller had supplied is replaced here too.
    setAuthorization(headers, token);
    try {
        auto answer = co_await http.send(method, path, query, headers, body, kind);
        // The renewed sign-in is accepted: no new sign-in is needed any more.
        signInNeededFlag() = false;
        co_return answer;
    } catch (const HttpStatusError& e) {
        // The fresh token was refused as well, so renewing again would not help; expired() throws.
        // Any other status keeps its own error.
        if (e.status() == 401) SessionRenewal::expired();
        throw;
    }
}

QCoro::Task<JsonValue> ApiRestClient::get(QString path, QueryList query) const {
    auto answer = co_await request("GET", std::move(path), std::move(query));
    co_return std::move(answer.json);
}

// Fetches a document and decodes it with a plain function, which needs nothing from the client.
// Answers below kParseElsewhereBytes are decoded right here; those of that size or more are handed
// to offThread, so that a large list does not hold up the caller's thread.
template <class Dto>
QCoro::Task<Dto> ApiRestClient::getDecoded(QString path, QueryList query,
                                           Dto (*decode)(const JsonValue&)) const {
    auto answer = co_await request("GET", std::move(path), std::move(query));
    // The length of the text stands in for the size of the parsed document, which is what decode
    // really works on.
    if (answer.body.size() < kParseElsewhereBytes) co_return decode(answer.json);
    // The document is released where it is decoded: freeing a large one
    // takes as long as a frame or more.
    auto json = std::make_shared<const JsonValue>(std::move(answer.json));
    // The pointer is moved into the lambda so that this coroutine keeps no reference; one left
    // here would put off the release until after the wait. The lambda is mutable because reset()
    // changes its captured pointer.
    auto decoding = offThread([json = std::move(json), decode]() mutable {
        auto dto = decode(*json);
        json.reset();
        return dto;
    });
    co_return co_await decoding;
}

// Unlike getDecoded, asks for the answer as text and lets read build the DTO straight from it, so
// no JsonValue is made here. The reading goes through offThread whatever the size.
template <class Dto>
QCoro::Task<Dto> ApiRestClient::getRead(QString path, QueryList query,
                                        std::optional<Dto> (*read)(QByteArrayView, QString*)) const {
    // Taken first because path is moved into the request on the next line, and because the client
    // may be gone once the wait is over.
    const QString where = http_.describe("GET", path);
    auto answer = co_await request("GET", std::move(path), std::move(query), {}, std::nullopt,
                                   AnswerKind::JsonText);
    // Carries the result and the reader's message back together; the error is thrown only after
    // the wait, where the description of the request is at hand.
    struct Read {
        std::optional<Dto> dto;
        QString error;
    };
    // The text is released where it is read.
    auto text = std::make_shared<QByteArray>(std::move(answer.body));
    auto reading = offThread([text = std::move(text), read]() mutable {
        Read r;
        r.dto = read(*text, &r.error);
        text.reset();
        return r;
    });
    Read r = co_await reading;
    // An empty result means the text could not be read. It becomes an AppError naming the request
    // and the reader's message, so callers never receive a half-filled DTO.
    if (!r.dto) throw AppError(invalidJsonText(where, r.error));
    co_return std::move(*r.dto);
}

QCoro::Task<JsonValue> ApiRestClient::post(QString path, JsonValue body) const {
    auto answer = co_await request("POST", std::move(path), {}, {}, std::move(body));
    co_return std::move(answer.json);
}

QCoro::Task<StoresDto> ApiRestClient::getStores(std::int64_t userId) const {
    QueryList query{{QString::fromLatin1("userId"), num(userId)}};
    co_return StoresDto::fromJson(
        co_await get(QString::fromLatin1("/DownloadData/GetStores"), query));
}

// Customers, suppliers and product pages go through getDecoded. Lists fetched with plain get are
// decoded in place whatever their size, so one that grows large belongs here instead.
QCoro::Task<CustomersDto> ApiRestClient::getCustomers(std::int64_t storeId) const {
    QueryList query{{QString::fromLatin1("storeId"), num(storeId)}};
    co_return co_await getDecoded(QString::fromLatin1("/DownloadData/GetCustomers"), std::move(query),
                                  &CustomersDto::fromJson);
}

QCoro::Task<VendorsDto> ApiRestClient::getSuppliers(std::int64_t storeId) const {
    QueryList query{{QString::fromLatin1("storeId"), num(storeId)}};
    co_return co_await getDecoded(QString::fromLatin1("/DownloadData/GetSuppliers"), std::move(query),
                                  &VendorsDto::fromJson);
}

QCoro::Task<AccountsDto> ApiRestClient::getAccounts() const {
    co_return AccountsDto::fromJson(
        co_await get(QString::fromLatin1("/DownloadData/GetAccounts")));
}

QCoro::Task<AccountingClassDto> ApiRestClient::getAccountingClasses(std::int64_t storeId) const {
    QueryList query{{QString::fromLatin1("storeId"), num(storeId)}};
    co_return AccountingClassDto::fromJson(
        co_await get(QString::fromLatin1("/DownloadData/GetAccountingClasses"), query));
}

QCoro::Task<std::vector<StoreCurrencyMapping>> ApiRestClient::getStoreCurrencies(
    std::int64_t storeId) const {
    QueryList query{{QString::fromLatin1("storeId"), num(storeId)}};
    co_return storeCurrenciesFromJson(
        co_await get(QString::fromLatin1("/DownloadData/GetStoreCurrencies"), query));
}

QCoro::Task<WarehousesDto> ApiRestClient::getWarehouses(std::int64_t storeId) const {
    QueryList query{{QString::fromLatin1("storeId"), num(storeId)}};
    co_return WarehousesDto::fromJson(
        co_await get(QString::fromLatin1("/DownloadData/GetWarehouses"), query));
}

QCoro::Task<std::vector<PointOfSale>> ApiRestClient::getPointOfSales(std::int64_t storeId) const {
    QueryList query{{QString::fromLatin1("storeId"), num(storeId)}};
    co_return pointOfSalesFromJson(
        co_await get(QString::fromLatin1("/DownloadData/GetPointOfSales"), query));
}

QCoro::Task<ProductMappingDto> ApiRestClient::getProducts(std::int64_t storeId,
                                                          std::int64_t pageIndex) const {
    QueryList query{{QString::fromLatin1("storeId"), num(storeId)},
                    {QString::fromLatin1("pageIndex"), num(pageIndex)}};
    co_return co_await getDecoded(QString::fromLatin1("/DownloadData/GetProducts"),
                                  std::move(query), &ProductMappingDto::fromJson);
}

// Asks for the same page as getProducts but returns the raw text, leaving the moment and place of
// decoding to the caller. decodeProducts turns it into the DTO, with productsWhere supplying the
// request's description for errors.
QCoro::Task<QByteArray> ApiRestClient::getProductsText(std::int64_t storeId,
                                                      std::int64_t pageIndex) const {
    QueryList query{{QString::fromLatin1("storeId"), num(storeId)},
                    {QString::fromLatin1("pageIndex"), num(pageIndex)}};
    auto answer = co_await request("GET", QString::fromLatin1("/DownloadData/GetProducts"),
                                   std::move(query), {}, std::nullopt, AnswerKind::JsonText);
    co_return std::move(answer.body);
}

// Works only on its arguments and touches no client state, so it does not depend on the client
// that fetched the text. Text that does not parse throws an AppError containing where and the
// parser's message.
ProductMappingDto ApiRestClient::decodeProducts(const QByteArray& text, const QString& where) {
    QString error;
    const auto json = JsonValue::parse(text, &error);
    if (!json) throw AppError(invalidJsonText(where, error));
    return ProductMappingDto::fromJson(*json);
}

// Method and path must stay the same as in getProductsText, or a parse error would name the wrong
// request.
QString ApiRestClient::productsWhere() const {
    return http_.describe("GET", QString::fromLatin1("/DownloadData/GetProducts"));
}

QCoro::Task<CountryDto> ApiRestClient::getCountries() const {
    co_return CountryDto::fromJson(
        co_await get(QString::fromLatin1("/DownloadData/GetCountries")));
}

QCoro::Task<StateProvinceDto> ApiRestClient::getStates() const {
    co_return StateProvinceDto::fromJson(
        co_await get(QString::fromLatin1("/DownloadData/GetStates")));
}

QCoro::Task<DistrictDto> ApiRestClient::getDistricts() const {
    co_return DistrictDto::fromJson(
        co_await get(QString::fromLatin1("/DownloadData/GetDistricts")));
}

QCoro::Task<RolesDto> ApiRestClient::getRoles() const {
    co_return RolesDto::fromJson(
        co_await get(QString::fromLatin1("/DownloadData/GetRoles")));
}

QCoro::Task<std::vector<Sector>> ApiRestClient::getStoreCategories() const {
    co_return storeCategoriesFromJson(
        co_await get(QString::fromLatin1("/DownloadData/GetStoreCategories")));
}

QCoro::Task<std::vector<ProductQuantity>> ApiRestClient::getQuantities(std::int64_t storeId) const {
    QueryList query{{QString::fromLatin1("storeId"), num(storeId)}};
    // A store of a whole catalogue answers some 150,000 records: they are
    // read one by one from the text, never held as a whole document.
    co_return co_await getRead(QString::fromLatin1("/DownloadData/GetQuantities"),
                               std::move(query), &quantitiesFromText);
}

// The token travels as the request's own header, so request does not replace it with a renewed one
// before the first send. After a 401 it can still be replaced for the repeat. The POST has no
// body.
QCoro::Task<UserDto> ApiRestClient::GetUserInfo(std::optional<QString> token) const {
    HeaderList headers;
    headers.emplace_back(QString::fromLatin1("Authorization"), token);
    const HttpAnswer answer =
        co_await request("POST", QString::fromLatin1("/DownloadData/info"), {}, headers);
    co_return UserDto::fromJson(answer.json);
}

QCoro::Task<std::vector<DataNotification>> ApiRestClient::getNotifications(
    QString pushToken) const {
    QueryList query{{QString::fromLatin1("pushToken"), pushToken}};
    co_return notificationsFromJson(
        co_await get(QString::fromLatin1("/DownloadData/GetNotifications"), query));
}

QCoro::Task<std::int64_t> ApiRestClient::notificationReceived(
    std::int64_t userId, std::int64_t maxNotificationId) const {
    QueryList query{{QString::fromLatin1("userId"), num(userId)},
                    {QString::fromLatin1("maxNotificationId"), num(maxNotificationId)}};
    co_return notificationReceivedFromJson(
        co_await get(QString::fromLatin1("/DownloadData/NotificationReceived"), query));
}

// Common path of the upload methods. They differ only in the address and return this task
// directly, without being coroutines themselves; the envelope is moved into this coroutine's
// parameter and so outlives their return.
QCoro::Task<UploadResponseDto> ApiRestClient::upload(QString path, UserUploadDto envelope) const {
    co_return UploadResponseDto::fromJson(co_await post(path, envelope.toJson()));
}

QCoro::Task<UploadResponseDto> ApiRestClient::uploadStore(UserUploadDto e) const {
    return upload(QString::fromLatin1("/UploadData/uploadStore"), std::move(e));
}
QCoro::Task<UploadResponseDto> ApiRestClient::uploadWarehouse(UserUploadDto e) const {
    return upload(QString::fromLatin1("/UploadData/uploadWarehouse"), std::move(e));
}
QCoro::Task<UploadResponseDto> ApiRestClient::uploadEmployee(UserUploadDto e) const {
    return upload(QString::fromLatin1("/UploadData/uploadEmployee"), std::move(e));
}
QCoro::Task<UploadResponseDto> ApiRestClient::uploadCustomer(UserUploadDto e) const {
    return upload(QString::fromLatin1("/UploadData/uploadCustomer"), std::move(e));
}
QCoro::Task<UploadResponseDto> ApiRestClient::uploadVendor(UserUploadDto e) const {
    return upload(QString::fromLatin1("/UploadData/uploadVendor"), std::move(e));
}
QCoro::Task<UploadResponseDto> ApiRestClient::uploadProduct(UserUploadDto e) const {
    return upload(QString::fromLatin1("/UploadData/uploadProduct"), std::move(e));
}
QCoro::Task<UploadResponseDto> ApiRestClient::uploadPointOfSale(UserUploadDto e) const {
    return upload(QString::fromLatin1("/UploadData/uploadPointOfSale"), std::move(e));
}
// Invoices go to an address under /Sales, not under /UploadData like the other uploads.
QCoro::Task<UploadResponseDto> ApiRestClient::uploadSalesInvoice(UserUploadDto e) const {
    return upload(QString::fromLatin1("/Sales/UploadSalesInvoice"), std::move(e));
}

namespace {
// Query shared by the three register calls. All three ids have the same type, so the compiler will
// not notice a swap: registration(7, 3, 42) means user 7, store 3, base object 42.
QueryList registration(std::int64_t userId, std::int64_t storeId, std::int64_t baseObjectId) {
    return {{QString::fromLatin1("userId"), num(userId)},
            {QString::fromLatin1("storeId"), num(storeId)},
            {QString::fromLatin1("baseObjectId"), num(baseObjectId)}};
}
}  // namespace

QCoro::Task<StoreEmployeeDataDto> ApiRestClient::registerEmployee(std::int64_t userId,
                                                                  std::int64_t storeId,
                                                                  std::int64_t baseObjectId) const {
    co_return StoreEmployeeDataDto::fromJson(
        co_await get(QString::fromLatin1("/UploadData/RegisterEmployee"),
                               registration(userId, storeId, baseObjectId)));
}

QCoro::Task<StoreVendorDto> ApiRestClient::registerVendor(std::int64_t userId, std::int64_t storeId,
                                                          std::int64_t baseObjectId) const {
    co_return StoreVendorDto::fromJson(
        co_await get(QString::fromLatin1("/UploadData/RegisterVendor"),
                               registration(userId, storeId, baseObjectId)));
}

QCoro::Task<StoreCustomerDto> ApiRestClient::registerCustomer(std::int64_t userId,
                                                              std::int64_t storeId,
                                                              std::int64_t baseObjectId) const {
    co_return StoreCustomerDto::fromJson(
        co_await get(QString::fromLatin1("/UploadData/RegisterCustomer"),
                               registration(userId, storeId, baseObjectId)));
}

QCoro::Task<std::vector<BaseObjectSearchModelDto>> ApiRestClient::searchBaseObjects(
    QString emailOrPhone, std::int64_t type) const {
    QueryList query{{QString::fromLatin1("emailOrPhone"), emailOrPhone},
                    {QString::fromLatin1("type"), num(type)}};
    co_return searchResultsFromJson(
        co_await get(QString::fromLatin1("/Utils/SearchBaseObjects"), query));
}

// The parameter hides the member function of the same name inside this body; the call goes out
// through post.
QCoro::Task<PreparePaymentMethodsDto> ApiRestClient::preparePaymentMethods(
    JsonValue request) const {
    co_return PreparePaymentMethodsDto::fromJson(
        co_await post(QString::fromLatin1("/Sales/PreparePaymentMethods"), request));
}

QCoro::Task<double> ApiRestClient::getCustomerBalance(std::int64_t customerId) const {
    QueryList query{{QString::fromLatin1("customerId"), num(customerId)}};
    co_return customerBalanceFromJson(
        co_await get(QString::fromLatin1("/Sales/CustomerDebitBalance"), query));
}

QCoro::Task<RegisterSyncDeviceResponse> ApiRestClient::registerDevice(
    RegisterSyncDevice device) const {
    co_return RegisterSyncDeviceResponse::fromJson(
        co_await post(QString::fromLatin1("/Sync/RegisterSyncDevice"), device.toJson()));
}

QCoro::Task<bool> ApiRestClient::deleteRegisterDevice(DeviceRegistration registration) const {
    co_return deviceDeletedFromJson(co_await post(
        QString::fromLatin1("/Sync/DeleteRegisterDevice"), registration.toJson()));
}

// ---- shared clients ----

namespace {
// Null until setApiClient is called; apiClient checks for that.
std::shared_ptr<ApiRestClient>& sharedApi() {
    static std::shared_ptr<ApiRestClient> client;
    return client;
}
std::shared_ptr<IdentityApiRestClient>& sharedIdentity() {
    static std::shared_ptr<IdentityApiRestClient> client;
    return client;
}
}  // namespace

// Takes a snapshot of the signed-in user and the current store. Later changes in those contexts do
// not reach a session already built, so a new client is needed after them. The token is used as
// the whole header value and must therefore include its scheme.
HttpSession Constants::getHttpSession() {
    auto cookies = Engine::get<CookieManager>();
    auto store = Engine::get<IStoreContext>();
    auto user = Engine::get<IUserContext>();
    // Both cookies must be set before cookie() is read below, otherwise the header would carry the
    // previous entity and store.
    cookies->setCookie(QStringLiteral(".Zeltra.MyEntity"), QString::number(store->entityId()));
    cookies->setCookie(QStringLiteral(".Zeltra.MyStore"), QString::number(store->storeId()));
    HttpSession session = HttpSession::plain();
    session.addressSetting = QStringLiteral("servers/erp");
    session.headers = {{QStringLiteral("Authorization"), user->token()},
                       {QStringLiteral("Cookie"), cookies->cookie()}};
    return session;
}

// Builds a separate client from the current contexts and settings; the shared one changes only
// through setApiClient.
std::shared_ptr<ApiRestClient> Constants::newApiClient() {
    return std::make_shared<ApiRestClient>(getHttpSession(),
                                           AppSettings::load().erpBaseUrl + QStringLiteral("/api"));
}

// Sets no Authorization or Cookie header and reads neither the user nor the store context, so it
// can be built before anyone has signed in.
std::shared_ptr<IdentityApiRestClient> Constants::newIdentityClient() {
    HttpSession session = HttpSession::plain();
    session.addressSetting = QStringLiteral("servers/identity");
    return std::make_shared<IdentityApiRestClient>(std::move(session),
                                                   AppSettings::load().identityBaseUrl);
}

// Throws instead of building a client on demand, unlike identityClient: an ERP session depends on
// the user and store contexts being filled in.
std::shared_ptr<ApiRestClient> Constants::apiClient() {
    if (!sharedApi()) throw AppError(QStringLiteral("The ERP server client is not ready yet."));
    return sharedApi();
}
// Callers still holding the old pointer keep that client alive. Passing null makes apiClient throw
// again.
void Constants::setApiClient(std::shared_ptr<ApiRestClient> client) {
    sharedApi() = std::move(client);
}

// Created on first use and then reused, so a changed identity address takes effect only after
// setIdentityClient. Setting null makes the next call build a new one.
std::shared_ptr<IdentityApiRestClient> Constants::identityClient() {
    if (!sharedIdentity()) sharedIdentity() = newIdentityClient();
    return sharedIdentity();
}
void Constants::setIdentityClient(std::shared_ptr<IdentityApiRestClient> client) {
    sharedIdentity() = std::move(client);
}

// Run this after the user, token or store changes so that apiClient hands out a client with the
// new values. The new client is complete before the old one is replaced: if building it throws,
// the old one stays. There is no wait inside; co_return just makes this a coroutine.
QCoro::Task<void> ERPRegenerateHttpClient::process() {
    Constants::setApiClient(Constants::newApiClient());
    co_return;
}

}  // namespace zeltra
