// The ERP server's REST operations: downloads, uploads, registrations, search,
// sales and device registration.
#include "Records.h"
#include "Sandbox.h"

#include <QRandomGenerator>
#include <algorithm>
#include <cmath>
#include <set>

namespace sandbox {

namespace {

// Gives the token that follows "Bearer " in the Authorization header, with the scheme matched in
// any case: "bearer abc" yields "abc". A missing header or another scheme yields an empty string,
// which erp() hands on to the session lookup like any other token, so there is no separate path
// for a request without credentials.
QString bearer(const HttpRequest& req) {
    const QString auth = QString::fromUtf8(req.header("authorization")).trimmed();
    if (auth.startsWith(QLatin1String("Bearer "), Qt::CaseInsensitive))
        return auth.mid(7).trimmed();
    return {};
}

// For answers that succeed as HTTP, including those whose body carries a refusal in its own Status
// field, as upload() sends them.
HttpResponse ok(const Json& value) {
    return HttpResponse::json(value.dump());
}

// HTTP expects a 401 to name the scheme to use, so the empty body comes with a WWW-Authenticate
// header.
HttpResponse unauthorized() {
    HttpResponse r = HttpResponse::text({}, 401, {});
    r.headers.append(qMakePair(QByteArray("WWW-Authenticate"), QByteArray("Bearer")));
    return r;
}

// Nothing is returned both when the parameter is absent and when it is not a whole number that
// fits 64 bits: "12" gives 12, while "12x" and an empty value give nothing. Callers can't tell the
// cases apart, which is why they answer both with missingParam().
std::optional<qint64> intParam(const HttpRequest& req, const QString& name) {
    if (!req.hasQuery(name)) return std::nullopt;
    bool ok = false;
    const qint64 v = req.queryValue(name).toLongLong(&ok);
    if (!ok) return std::nullopt;
    return v;
}

// The wording "required as an integer" covers an absent value and an unreadable one, the two cases
// that intParam() reports in the same way.
HttpResponse missingParam(const QString& name) {
    return HttpResponse::error(
        400, QStringLiteral("The query parameter %1 is required as an integer").arg(name));
}

// An empty vector becomes an empty array, not null, so clients can loop over the answer without a
// check.
Json arrayOf(const std::vector<Json>& items) {
    Json a = Json::array();
    for (const auto& i : items) a.push(i);
    return a;
}

// Works on its own copy, so the caller's record changes only if the result is assigned back. The
// upload handlers pass base objects and points of sale through here before storing them;
// applyProduct and applyEmployee write the same status value themselves.
Json withTransferred(Json record) {
    record.set(QStringLiteral("TransferStatusId"), 2);
    return record;
}

// The store-specific record list a party kind lives in.
std::vector<Party>* partiesOf(StoreData& s, const QString& kind) {
    // An unknown kind gives null. registerParty() dereferences the result without a test because
    // it passes nothing but employee, vendor or customer; a new caller with other kinds has to
    // check.
    if (kind == QLatin1String("customer")) return &s.customers;
    if (kind == QLatin1String("vendor")) return &s.vendors;
    if (kind == QLatin1String("employee")) return &s.employees;
    if (kind == QLatin1String("warehouse")) return &s.warehouses;
    return nullptr;
}

// Compares the base object's Id, not an id inside the detail record. The result points into the
// vector, so it must not be kept across an insertion, which may move the elements.
Party* findParty(std::vector<Party>& list, qint64 id) {
    for (auto& p : list)
        if (p.id() == id) return &p;
    return nullptr;
}

// The record with this id, or a new one added at the end.
Party& partyIn(std::vector<Party>& list, qint64 id) {
    // A new entry is returned empty, and it can't be found by its id until the caller stores a
    // base object carrying that id. Callers therefore fill in both records straight away, and use
    // the reference before anything else is added to the list.
    if (Party* found = findParty(list, id)) return *found;
    return list.emplace_back();
}

}  // namespace

// Entry point for the operations, with op being the path after "/api/". The checks run in a fixed
// order that decides which error wins: an unknown operation is 404 even without a token, a missing
// session is 401, and a wrong method is reported as 405 only to a signed-in user. Handlers can
// thus rely on a valid user and the right method.
HttpResponse Sandbox::erp(const HttpRequest& req, const QString& op) {
    // One row of the routing table. The area picks the handler in the switch below and need not
    // follow the path's prefix: Sales/UploadSalesInvoice has area 1 because it arrives in the same
    // UserId and Data envelope as the other uploads.
    struct Op {
        const char* path;
        const char* method;
        int area;  // 0 download, 1 upload, 2 sales, 3 sync, 4 search, 5 registration
    };
    // A row alone does not make an operation work. One with area 1 also needs an entry in the
    // kinds map of upload(), where a missing key throws, and one with area 0 needs a branch in
    // download(), which otherwise ends in a 404.
    static const Op ops[] = {
        {"DownloadData/GetStores", "GET", 0},
        {"DownloadData/GetCustomers", "GET", 0},
        {"DownloadData/GetSuppliers", "GET", 0},
        {"DownloadData/GetAccounts", "GET", 0},
        {"DownloadData/GetAccountingClasses", "GET", 0},
        {"DownloadData/GetStoreCurrencies", "GET", 0},
        {"DownloadData/GetWarehouses", "GET", 0},
        {"DownloadData/GetPointOfSales", "GET", 0},
        {"DownloadData/GetProducts", "GET", 0},
        {"DownloadData/GetCountries", "GET", 0},
        {"DownloadData/GetStates", "GET", 0},
        {"DownloadData/GetDistricts", "GET", 0},
        {"DownloadData/GetRoles", "GET", 0},
        {"DownloadData/GetStoreCategories", "GET", 0},
        {"DownloadData/GetQuantities", "GET", 0},
        {"DownloadData/info", "POST", 0},
        {"DownloadData/GetNotifications", "GET", 0},
        {"DownloadData/NotificationReceived", "GET", 0},
        {"UploadData/uploadStore", "POST", 1},
        {"UploadData/uploadWarehouse", "POST", 1},
        {"UploadData/uploadEmployee", "POST", 1},
        {"UploadData/uploadCustomer", "POST", 1},
        {"UploadData/uploadVendor", "POST", 1},
        {"UploadData/uploadProduct", "POST", 1},
        {"UploadData/uploadPointOfSale", "POST", 1},
        {"Sales/UploadSalesInvoice", "POST", 1},
        {"UploadData/RegisterEmployee", "GET", 5},
        {"UploadData/RegisterVendor", "GET", 5},
        {"UploadData/RegisterCustomer", "GET", 5},
        {"Utils/SearchBaseObjects", "GET", 4},
        {"Sales/PreparePaymentMethods", "POST", 2},
        {"Sales/CustomerDebitBalance", "GET", 2},
        {"Sync/RegisterSyncDevice", "POST", 3},
        {"Sync/DeleteRegisterDevice", "POST", 3},
    };
    // The comparison is exact and case-sensitive. The loop runs to the end without a break, which
    // gives the same result as stopping early since no path is listed twice.
    const Op* found = nullptr;
    for (const Op& o : ops)
        if (op == QLatin1String(o.path)) found = &o;
    if (!found)
        return HttpResponse::error(404, QStringLiteral("No such operation: /api/%1").arg(op));

    // The token leads to a session and the session to an account. Either step can fail, and both
    // failures look the same to the client.
    const Session* session = sessionForToken(bearer(req));
    if (!session) return unauthorized();
    // Handlers receive this account by reference and compare the user ids in queries and bodies
    // with it, so a request acts for the token's owner whatever ids it carries.
    UserAccount* user = userForSession(*session);
    if (!user) return unauthorized();
    if (req.method != found->method)
        return HttpResponse::error(405, QStringLiteral("Use %1").arg(QLatin1String(found->method)));

    switch (found->area) {
        case 0:
            return download(req, op, *user);
        case 1:
            return upload(req, op, *user);
        case 2:
            return sales(req, op, *user);
        case 3:
            return sync(req, op, *user);
        case 4:
            return searchBaseObjects(req);
        case 5:
            return registerParty(req, op, *user);
    }
    // Reached only if a table row has an area that the switch does not list.
    return HttpResponse::error(500, QStringLiteral("unreachable"));
}

// Resolves the storeId parameter for operations on a single store. On failure it returns null and
// fills *error with 400 for a missing or unreadable id, 404 for an unknown store, or 403 for a
// store that is not the user's; the caller must return that response. On success *error is left
// untouched.
StoreData* Sandbox::storeParam(const HttpRequest& req, UserAccount& user, HttpResponse* error) {
    const std::optional<qint64> id = intParam(req, QStringLiteral("storeId"));
    if (!id) {
        *error = missingParam(QStringLiteral("storeId"));
        return nullptr;
    }
    StoreData* s = m_data->store(*id);
    if (!s) {
        *error = HttpResponse::error(404, QStringLiteral("Unknown store %1").arg(*id));
        return nullptr;
    }
    if (!m_data->userHasStore(user, *id)) {
        *error = HttpResponse::error(
            403, QStringLiteral("Store %1 is not one of the user's stores").arg(*id));
        return nullptr;
    }
    return s;
}

// ---------------------------------------------------------------- downloads

HttpResponse Sandbox::download(const HttpRequest& req, const QString& op, UserAccount& user) {
    // Cuts the 13 characters of the prefix, so that "DownloadData/GetStores" is compared below as
    // "GetStores".
    const QString name = op.mid(QStringLiteral("DownloadData/").size());
    // Filled by storeParam() and meaningful only when that call returned null.
    HttpResponse error;

    // The first download a client can make without knowing a store id: it lists the user's stores.
    // The userId must be the ERP id of the signed-in account (UserAccount::userId), not its
    // identity id.
    if (name == QLatin1String("GetStores")) {
        const std::optional<qint64> userId = intParam(req, QStringLiteral("userId"));
        if (!userId) return missingParam(QStringLiteral("userId"));
        if (*userId != user.userId)
            return HttpResponse::error(
                403, QStringLiteral("userId %1 is not the signed-in user's UserId").arg(*userId));
        Json baseObjects = Json::array(), stores = Json::array(), employees = Json::array();
        // The stores are flattened into three lists. BaseObjects mixes the stores' own objects
        // with those of their employees, each store followed by its people, so a client has to
        // match by id and not by position. A person employed in two of the stores appears once for
        // each.
        for (qint64 id : user.storeIds) {
            const StoreData* s = m_data->store(id);
            // An id in the account without a matching store is passed over, so one stale entry
            // does not fail the whole answer.
            if (!s) continue;
            baseObjects.push(s->baseObject);
            stores.push(s->store);
            for (const Party& e : s->employees) {
                baseObjects.push(e.baseObject);
                employees.push(e.detail);
            }
        }
        return ok(Json(Json::Object{
            {"BaseObjects", baseObjects}, {"Stores", stores}, {"Employees", employees}}));
    }
    // Three operations share one shape and differ in the list and in the key of the detail
    // records. The key follows the record type and not the operation's name: GetSuppliers answers
    // under "vendors".
    if (name == QLatin1String("GetCustomers") || name == QLatin1String("GetSuppliers") ||
        name == QLatin1String("GetWarehouses")) {
        StoreData* s = storeParam(req, user, &error);
        if (!s) return error;
        const std::vector<Party>& list = name == QLatin1String("GetCustomers")   ? s->customers
                                         : name == QLatin1String("GetSuppliers") ? s->vendors
                                                                                 : s->warehouses;
        const char* key = name == QLatin1String("GetCustomers")   ? "customers"
                          : name == QLatin1String("GetSuppliers") ? "vendors"
                                                                  : "warehouses";
        // Both arrays grow in step, so the entries at one position belong to the same party.
        Json baseObjects = Json::array(), details = Json::array();
        for (const Party& p : list) {
            baseObjects.push(p.baseObject);
            details.push(p.detail);
        }
        return ok(Json(Json::Object{{"baseObjects", baseObjects}, {key, details}}));
    }
    // Accounts are shared by the whole data set, so no storeId is asked for.
    if (name == QLatin1String("GetAccounts")) {
        return ok(Json(Json::Object{{"accounts", arrayOf(m_data->accounts)},
                                    {"locales", arrayOf(m_data->accountLocales)}}));
    }
    // The localized names are not stored. They are made from the classes at each request, one
    // locale per class in the same order.
    if (name == QLatin1String("GetAccountingClasses")) {
        StoreData* s = storeParam(req, user, &error);
        if (!s) return error;
        Json locales = Json::array();
        for (const Json& c : s->accountingClasses) locales.push(m_data->accountingClassLocale(c));
        return ok(Json(Json::Object{{"accountingClasses", arrayOf(s->accountingClasses)},
                                    {"locales", locales}}));
    }
    // The answer is a bare array, without the object and locales that wrap the accounting classes.
    // GetPointOfSales and GetStoreCategories answer in the same way.
    if (name == QLatin1String("GetStoreCurrencies")) {
        StoreData* s = storeParam(req, user, &error);
        if (!s) return error;
        return ok(arrayOf(s->currencies));
    }
    if (name == QLatin1String("GetPointOfSales")) {
        StoreData* s = storeParam(req, user, &error);
        if (!s) return error;
        return ok(arrayOf(s->pointsOfSale));
    }
    if (name == QLatin1String("GetProducts")) return productsPage(req, user);
    if (name == QLatin1String("GetCountries") || name == QLatin1String("GetStates") ||
        name == QLatin1String("GetDistricts")) {
        // The countries answer carries the whole tree (countries, states, districts),
        // told apart by ParentId; the states and districts answers serve their locales.
        // Districts are localized in the state group because they are listed as the
        // states of a state.
        const int level = name == QLatin1String("GetCountries") ? -1
                          : name == QLatin1String("GetStates")  ? 1
                                                                : 2;
        // A level of -1 stands for the countries answer, which is not filtered; 1 and 2 select the
        // places of that level alone.
        const QString group =
            level < 0 ? QStringLiteral("Country") : QStringLiteral("StateProvince");
        // A state is sent both in the countries answer and in the states answer, each time with
        // its own locale record. The two bases keep those records' ids apart: place 5 gets locale
        // 100005 in the first and 200005 in the second. This holds while place ids stay below
        // 100000. States and districts share a base, so their locale ids differ as long as their
        // place ids do.
        const qint64 localeBase = level < 0 ? 100000 : 200000;
        Json list = Json::array(), locales = Json::array();
        for (const Place& p : m_data->places) {
            // The test on the level's sign lets every place through for the countries answer.
            if (level >= 0 && p.level != level) continue;
            list.push(Json(Json::Object{
                {"Id", p.id}, {"Name", p.name}, {"ParentId", Json::optionalInt(p.parentId)}}));
            locales.push(m_data->localeJson(localeBase + p.id, p.id, group, QStringLiteral("Name"),
                                            p.arabic));
        }
        const char* key = level < 0 ? "countries" : level == 1 ? "states" : "districts";
        return ok(Json(Json::Object{{key, list}, {"locales", locales}}));
    }
    // The list of roles is complete for every user, but permissions are limited to the role of the
    // signed-in one.
    if (name == QLatin1String("GetRoles")) {
        Json permissions = Json::array();
        for (const Json& p : m_data->permissionRecords)
            if (p.value(u"RoleId").toInt() == user.roleId) permissions.push(p);
        return ok(Json(
            Json::Object{{"Roles", arrayOf(m_data->roles)}, {"PermissionRecords", permissions}}));
    }
    if (name == QLatin1String("GetStoreCategories")) return ok(arrayOf(m_data->sectors));
    if (name == QLatin1String("GetQuantities")) return quantities(req, user);
    // Although this is a POST, its body is not read: the answer depends on the token alone. "Id"
    // and "UserId" are different numbers, and it is "UserId" that the other operations expect back
    // as userId.
    if (name == QLatin1String("info")) {
        return ok(Json(Json::Object{{"Id", user.id},
                                    {"EntityId", user.entityId},
                                    {"BaseobjectId", user.baseObjectId},
                                    {"StoreId", user.storeId},
                                    {"UserId", user.userId},
                                    {"Name", user.name},
                                    {"Email", user.email},
                                    {"LangId", 1}}));
    }
    if (name == QLatin1String("GetNotifications")) return notifications(req, user);
    if (name == QLatin1String("NotificationReceived")) return notificationReceived(req, user);
    // Reached only by an operation that the routing table sends here but that has no branch above.
    return HttpResponse::error(404, QStringLiteral("No such operation"));
}

// Answers one page of a store's products together with everything that refers to them: mappings,
// category links, the linked categories and locales. Pages are counted from 0 and follow the order
// of the products vector, so products appended between two requests show up at the end and do not
// shift earlier pages.
HttpResponse Sandbox::productsPage(const HttpRequest& req, UserAccount& user) {
    HttpResponse error;
    StoreData* s = storeParam(req, user, &error);
    if (!s) return error;
    const std::optional<qint64> page = intParam(req, QStringLiteral("pageIndex"));
    // A negative index gets the same 400 as a missing one, which keeps the start of the range from
    // going below zero.
    if (!page || *page < 0) return missingParam(QStringLiteral("pageIndex"));
    const qint64 size = m_data->options().pageSize;
    // Both ends are limited to the number of products. With 50 products and pages of 20, page 2
    // covers 40 to 49; page 3 would start at 60, is pulled back to 50 and comes out empty. A
    // client can therefore ask for pages until one has no products.
    const qint64 first = std::min<qint64>(*page * size, qint64(s->products.size()));
    const qint64 last = std::min<qint64>(first + size, qint64(s->products.size()));

    Json products = Json::array(), mappings = Json::array(), links = Json::array(),
         locales = Json::array();
    // Collects the categories used on this page. Being a set, it holds a category once however
    // many products share it.
    std::set<qint64> categoryIds;
    for (qint64 i = first; i < last; ++i) {
        const ProductItem& p = s->products[size_t(i)];
        products.push(m_data->productJson(*s, p));
        mappings.push(m_data->mappingJson(*s, p));
        for (qint64 c : m_data->productCategoryIds(p)) {
            categoryIds.insert(c);
            // "Id" here is the product's id and not an id of the link, so it repeats for a product
            // in several categories.
            links.push(Json(Json::Object{{"Id", p.id}, {"CategoryId", c}}));
        }
        locales.push(m_data->productLocale(p));
    }
    // Only categories linked from this page are sent, in the order of the data set's list. A
    // category used on several pages is sent with each of them, so clients have to accept repeats
    // across pages.
    Json categories = Json::array();
    for (const Category& c : m_data->categories)
        if (categoryIds.count(c.id))
            categories.push(Json(Json::Object{{"Id", c.id}, {"Name", c.name}}));
    return ok(Json(Json::Object{{"products", products},
                                {"productsMappings", mappings},
                                {"categories", categories},
                                {"productsCategories", links},
                                {"locales", locales}}));
}

// Answers the stock of the whole store at once, without pages: one record for each product and
// warehouse slot that has a stock record. The text is appended piece by piece, so commas, braces
// and the order of fields are kept right by hand.
HttpResponse Sandbox::quantities(const HttpRequest& req, UserAccount& user) {
    HttpResponse error;
    StoreData* s = storeParam(req, user, &error);
    if (!s) return error;
    // Written directly: a store of 100,000 products answers some 150,000 records.
    QByteArray out;
    // An estimate to avoid repeated growth, with two bytes for the brackets. It is not a limit:
    // the array still grows if the records need more.
    out.reserve(qsizetype(s->products.size()) * 180 + 2);
    out.append('[');
    bool first = true;
    for (const ProductItem& p : s->products) {
        for (int slot = 0; slot < 2; ++slot) {
            // The slot is both the index into quantity and the position in the store's warehouses,
            // so the order of that list gives the numbers their meaning. A negative quantity means
            // no record. The size test keeps a store with a single warehouse from reading past the
            // end of the list, and warehouses from the third on have no quantities.
            if (p.quantity[slot] < 0 || size_t(slot) >= s->warehouses.size()) continue;
            if (!first) out.append(',');
            first = false;
            // An uploaded product keeps its price in the stored mapping, and applyProduct() does
            // not touch the compact price field. Reading that field for such a product would give
            // the old price.
            const double price = p.custom ? p.custom->mapping.value(u"Price").toDouble() : p.price;
            // The record's id is made from the product and the slot: product 37 in slot 1 gives
            // 371. It stays the same between requests and is unique because the slot is a single
            // digit.
            out.append("{\"Id\":").append(QByteArray::number(p.id * 10 + slot));
            out.append(",\"ProductId\":").append(QByteArray::number(p.id));
            out.append(",\"WarehouseId\":")
                .append(QByteArray::number(s->warehouses[size_t(slot)].id()));
            out.append(",\"StoreId\":").append(QByteArray::number(s->id));
            out.append(",\"Quantity\":");
            appendJsonReal(out, double(p.quantity[slot]));
            out.append(",\"ReservedQuantity\":0.0,\"CostPrice\":");
            // The cost is 80 percent of the price, rounded to two decimals. Multiplying by 80 and
            // dividing by 100 does both at once: a price of 12.34 gives 987.2, rounded to 987,
            // hence 9.87.
            appendJsonReal(out, std::round(price * 80.0) / 100.0);
            // Products whose id is divisible by 4 carry dates, and the others have the same fields
            // set to null, so both forms can be met by a client in any larger store. Both branches
            // also write the closing brace of the record; a new field has to go before this point.
            if (p.id % 4 == 0)
                out.append(
                    ",\"ExpiryDateUtc\":\"2026-12-31T00:00:00\",\"ProductionDateUtc\":\"2025-01-"
                    "15T00:00:00\"}");
            else
                out.append(",\"ExpiryDateUtc\":null,\"ProductionDateUtc\":null}");
        }
    }
    out.append(']');
    return HttpResponse::json(out);
}

// ---------------------------------------------------------------- uploads

Json Sandbox::uploadAnswer(qint64 id, int status, const QString& message) const {
    // The body that upload operations answer with. Status is separate from the HTTP status: a
    // refusal by a business rule travels as HTTP 200 with 400, 403 or 404 in this field and an Id
    // of 0, while a malformed request has 400 in both places.
    return Json(Json::Object{{"Id", id}, {"Status", status}, {"Message", message}});
}

// Gives null both for a store that does not exist and for one that is not the user's. Uploads thus
// answer 403 in either case, unlike storeParam(), which tells them apart.
StoreData* Sandbox::usersStore(const UserAccount& user, qint64 storeId) const {
    StoreData* s = m_data->store(storeId);
    return s && m_data->userHasStore(user, storeId) ? s : nullptr;
}

Json Sandbox::notUsersStore(qint64 storeId) const {
    return uploadAnswer(0, 403,
                        QStringLiteral("Store %1 is not one of the user's stores").arg(storeId));
}

// Handles what the uploads have in common: parsing, the envelope, the user check, the log entry
// and the form of the answer. The work on the record itself is done by applyUpload(), which
// reports a malformed payload by returning null and a refusal by returning a finished answer.
HttpResponse Sandbox::upload(const HttpRequest& req, const QString& op, UserAccount& user) {
    // Maps each path to the kind that selects the handler and names the log. It has to list the
    // same paths as the rows with area 1 in erp().
    static const std::map<QString, QString> kinds = {
        {QStringLiteral("UploadData/uploadStore"), QStringLiteral("store")},
        {QStringLiteral("UploadData/uploadWarehouse"), QStringLiteral("warehouse")},
        {QStringLiteral("UploadData/uploadEmployee"), QStringLiteral("employee")},
        {QStringLiteral("UploadData/uploadCustomer"), QStringLiteral("customer")},
        {QStringLiteral("UploadData/uploadVendor"), QStringLiteral("vendor")},
        {QStringLiteral("UploadData/uploadProduct"), QStringLiteral("product")},
        {QStringLiteral("UploadData/uploadPointOfSale"), QStringLiteral("pointOfSale")},
        {QStringLiteral("Sales/UploadSalesInvoice"), QStringLiteral("invoice")},
    };
    // Throws if the path is not in the map, so the two lists must be changed together.
    const QString kind = kinds.at(op);
    QString error;
    const std::optional<Json> body = Json::parse(req.body, &error);
    // Stays null when the envelope is rejected, and the log entry then shows a null answer next to
    // the error text.
    Json answer;
    int httpStatus = 200;
    if (!body) {
        httpStatus = 400;
    } else if (!body->isObject() || !body->value(u"UserId").isInteger() ||
               !body->contains(u"Data")) {
        httpStatus = 400;
        error = QStringLiteral("The body must be {\"UserId\": integer, \"Data\": ...}");
    } else if (body->value(u"UserId").toInt() != user.userId) {
        // A wrong UserId is a refusal and not a malformed request, so the HTTP status stays 200
        // and the 403 stands in the body. The downloads answer the same mismatch with HTTP 403.
        answer = uploadAnswer(0, 403,
                              QStringLiteral("UserId %1 is not the signed-in user's UserId")
                                  .arg(body->value(u"UserId").toInt()));
    } else {
        // Null means that the payload failed a shape check and that the error text has been set.
        // Any other answer, refusals included, goes out as it is.
        answer = applyUpload(kind, body->value(u"Data"), user, &error);
        if (answer.isNull()) httpStatus = 400;
    }
    // The entry is written for every upload that gets this far, accepted or not. A body that could
    // not be parsed is kept as plain text, so the log still shows what was sent.
    Json entry = Json::object();
    entry.set(QStringLiteral("body"), body ? *body : Json(QString::fromUtf8(req.body)));
    entry.set(QStringLiteral("httpStatus"), httpStatus);
    entry.set(QStringLiteral("answer"), answer);
    if (httpStatus != 200) entry.set(QStringLiteral("error"), error);
    // Invoices have a log of their own; the rest are kept by kind, such as "uploads.customer".
    record(kind == QLatin1String("invoice") ? QStringLiteral("invoices")
                                            : QStringLiteral("uploads.") + kind,
           entry);
    if (httpStatus != 200) {
        // A malformed request is answered in the same three fields, so a client can read Message
        // in both cases.
        return HttpResponse::json(uploadAnswer(0, httpStatus, error).dump(), httpStatus);
    }
    return ok(answer);
}

// The handlers share one contract: a null result means the data has the wrong shape and *error
// says where, and anything else is the answer to send. Invoices are the fall-through, so a new
// kind needs its own line above the last return.
Json Sandbox::applyUpload(const QString& kind, const Json& data, UserAccount& user,
                          QString* error) {
    if (kind == QLatin1String("store")) return applyStore(data, user, error);
    if (kind == QLatin1String("warehouse")) return applyWarehouse(data, user, error);
    if (kind == QLatin1String("employee")) return applyEmployee(data, user, error);
    if (kind == QLatin1String("customer")) return applyCustomer(data, user, error);
    if (kind == QLatin1String("vendor")) return applyVendor(data, user, error);
    if (kind == QLatin1String("product")) return applyProduct(data, user, error);
    if (kind == QLatin1String("pointOfSale")) return applyPointOfSale(data, user, error);
    return applyInvoice(data, user, error);
}

// Keeps the shared list of people in step with a saved base object. The object must already carry
// its final Id, because that is the key. For a known person only the base object is replaced:
// kind, description, e-mail and phone stay, so a supplier later saved as a customer is still found
// by a search for kind 1.
void Sandbox::rememberPerson(const Json& baseObject, int kind) {
    const qint64 id = baseObject.value(u"Id").toInt();
    Person& p = m_data->people[id];
    // The lookup above creates an entry with id 0 when there was none, and that is how a new
    // person is recognized.
    if (p.id == 0) {
        p.id = id;
        p.kind = kind;
        p.description = kind == 1 ? QStringLiteral("Supplier") : QStringLiteral("Customer");
    }
    p.baseObject = baseObject;
}

// Creates or replaces a store. The payload is checked in full before anything is stored, so a
// refused upload leaves the data as it was.
Json Sandbox::applyStore(const Json& data, UserAccount& user, QString* error) {
    Json store =
        checkRecord(data.value(u"store"), records::Store, QStringLiteral("Data.store"), error);
    if (store.isNull()) return {};
    Json bo = checkRecord(data.value(u"baseObject"), records::BaseObject,
                          QStringLiteral("Data.baseObject"), error);
    if (bo.isNull()) return {};
    if (bo.value(u"Name").toString().trimmed().isEmpty())
        return uploadAnswer(0, 400, QStringLiteral("The store name is required"));
    // A positive Id asks for a change and must name a known store of the user. Zero or less means
    // a new store. This is stricter than for the other kinds, where an unknown Id is treated as a
    // new record.
    qint64 id = store.value(u"Id").toInt();
    StoreData* existing = id > 0 ? m_data->store(id) : nullptr;
    if (id > 0 && !existing)
        return uploadAnswer(0, 404, QStringLiteral("Unknown store %1").arg(id));
    if (existing && !m_data->userHasStore(user, id)) return notUsersStore(id);
    if (!existing) {
        // The id is tied to the ObjectGuid. If the first answer was lost and the client sends the
        // store again with Id 0, the same id comes back, the second lookup finds the store, and
        // the block that sets up currencies and users is not run twice.
        id = m_data->idForNewRecord(QStringLiteral("store"), bo.value(u"ObjectGuid").toString());
        existing = m_data->store(id);
    }
    if (!existing) {
        StoreData s;
        s.id = id;
        // A new store starts with all three currencies, with rates relative to its own one.
        // Currency 1 is assumed if the record gives none.
        for (qint64 c : {DemoData::kCurrencyYer, DemoData::kCurrencySar, DemoData::kCurrencyUsd}) {
            s.currencies.push_back(Json(Json::Object{
                {"StoreId", id},
                {"CurrencyId", c},
                {"CurrencyCode", DemoData::currencyCode(c)},
                {"Rate",
                 Json::real(m_data->currencyRate(store.value(u"CurrencyId").toInt(1), c))}}));
        }
        // Growing the vector may move every store, so pointers to stores taken earlier are no
        // longer valid. The pointer used below is taken from the new last element afterwards.
        m_data->stores.push_back(std::move(s));
        existing = &m_data->stores.back();
        // The uploading user and every owner of the entity see the new store.
        for (UserAccount& u : m_data->users)
            if (u.id == user.id || u.roleId == 1) u.storeIds.push_back(id);
    }
    // The server's id replaces whatever the client sent. A store's base object belongs to the
    // store itself, so its Id and StoreId are equal.
    store.set(QStringLiteral("Id"), id);
    bo.set(QStringLiteral("Id"), id);
    bo.set(QStringLiteral("StoreId"), id);
    // Only these two records are replaced; the warehouses, people and products of an existing
    // store are kept.
    existing->store = store;
    existing->baseObject = withTransferred(bo);
    return uploadAnswer(id, 200, QStringLiteral("The store has been saved"));
}

// Creates or replaces a warehouse of one store. Shape, name and store are checked before an id is
// assigned, so a refused upload does not use up an id.
Json Sandbox::applyWarehouse(const Json& data, UserAccount& user, QString* error) {
    Json bo = checkRecord(data.value(u"baseObject"), records::BaseObject,
                          QStringLiteral("Data.baseObject"), error);
    if (bo.isNull()) return {};
    Json w = checkRecord(data.value(u"warehouse"), records::Warehouse,
                         QStringLiteral("Data.warehouse"), error);
    if (w.isNull()) return {};
    if (bo.value(u"Name").toString().trimmed().isEmpty())
        return uploadAnswer(0, 400, QStringLiteral("The warehouse name is required"));
    const qint64 storeId = w.value(u"StoreId").toInt();
    StoreData* s = usersStore(user, storeId);
    if (!s) return notUsersStore(storeId);
    qint64 id = bo.value(u"Id").toInt();
    // An Id is accepted only if this store already has that warehouse. Otherwise the ObjectGuid
    // decides: a guid seen before leads back to the id given then, and a new one gets a new id.
    if (id <= 0 || !findParty(s->warehouses, id))
        id =
            m_data->idForNewRecord(QStringLiteral("warehouse"), bo.value(u"ObjectGuid").toString());
    // The three ids have to agree: findParty() looks at the base object's Id, and the detail
    // record refers to that object by BaseObjectId.
    bo.set(QStringLiteral("Id"), id);
    w.set(QStringLiteral("Id"), id);
    w.set(QStringLiteral("BaseObjectId"), id);
    // A new warehouse goes to the end of the list. That matters because product quantities are
    // stored by position, and inserting it earlier would assign existing stock to other
    // warehouses.
    Party& existing = partyIn(s->warehouses, id);
    existing.baseObject = withTransferred(bo);
    existing.detail = w;
    return uploadAnswer(id, 200, QStringLiteral("The warehouse has been saved"));
}

// Saves a person and makes them a customer of the store named in customerModel. Two places are
// written: the shared list of people, which the search and the registrations read, and the store's
// own customer list, which the download reads.
Json Sandbox::applyCustomer(const Json& data, UserAccount& user, QString* error) {
    Json bo = checkRecord(data.value(u"baseObjectModel"), records::BaseObject,
                          QStringLiteral("Data.baseObjectModel"), error);
    if (bo.isNull()) return {};
    Json c = checkRecord(data.value(u"customerModel"), records::StoreCustomer,
                         QStringLiteral("Data.customerModel"), error);
    if (c.isNull()) return {};
    if (bo.value(u"Name").toString().trimmed().isEmpty())
        return uploadAnswer(0, 400, QStringLiteral("The customer name is required"));
    const qint64 storeId = c.value(u"StoreId").toInt();
    StoreData* s = usersStore(user, storeId);
    if (!s) return notUsersStore(storeId);
    qint64 id = bo.value(u"Id").toInt();
    // The Id is looked up among all people and not just this store's customers. A person known
    // through another store thus keeps their id and is added to this store under it. Customers and
    // vendors share the guid kind "person", so one ObjectGuid leads to one id in either role.
    if (id <= 0 || !m_data->people.count(id))
        id = m_data->idForNewRecord(QStringLiteral("person"), bo.value(u"ObjectGuid").toString());
    bo.set(QStringLiteral("Id"), id);
    c.set(QStringLiteral("CustomerId"), id);
    // Done before the object is copied, so the shared list and the store's list both hold the same
    // status.
    bo = withTransferred(bo);
    rememberPerson(bo, 100);
    // Replaces the customer if the store has them and appends them otherwise. Only this store's
    // list is touched.
    Party& existing = partyIn(s->customers, id);
    existing.baseObject = bo;
    existing.detail = c;
    return uploadAnswer(id, 200, QStringLiteral("The customer has been saved"));
}

// Saves a person as a supplier, with one difference from customers: vendorModel may be null, and
// then the person is recorded without becoming a vendor of any store.
Json Sandbox::applyVendor(const Json& data, UserAccount& user, QString* error) {
    Json bo = checkRecord(data.value(u"baseObjectModel"), records::BaseObject,
                          QStringLiteral("Data.baseObjectModel"), error);
    if (bo.isNull()) return {};
    const Json vendorIn = data.value(u"vendorModel");
    Json v;
    // Three cases are told apart. A record is checked, an explicit null is accepted, and an absent
    // key is an error. The value alone doesn't show the difference between the last two, hence the
    // test for the key itself.
    if (!vendorIn.isNull()) {
        v = checkRecord(vendorIn, records::StoreVendor, QStringLiteral("Data.vendorModel"), error);
        if (v.isNull()) return {};
    } else if (!data.isObject() || !data.contains(u"vendorModel")) {
        *error = QStringLiteral("Data.vendorModel: missing");
        return {};
    }
    if (bo.value(u"Name").toString().trimmed().isEmpty())
        return uploadAnswer(0, 400, QStringLiteral("The supplier name is required"));
    // Stays null when no vendor record was sent, which is what skips the store's list further
    // down.
    StoreData* s = nullptr;
    if (!v.isNull()) {
        const qint64 storeId = v.value(u"StoreId").toInt();
        s = usersStore(user, storeId);
        if (!s) return notUsersStore(storeId);
    }
    qint64 id = bo.value(u"Id").toInt();
    if (id <= 0 || !m_data->people.count(id))
        id = m_data->idForNewRecord(QStringLiteral("person"), bo.value(u"ObjectGuid").toString());
    bo.set(QStringLiteral("Id"), id);
    bo = withTransferred(bo);
    // The kind applies only if the person is new; someone already known keeps theirs.
    rememberPerson(bo, 1);
    if (s) {
        v.set(QStringLiteral("VendorId"), id);
        Party& existing = partyIn(s->vendors, id);
        existing.baseObject = bo;
        existing.detail = v;
    }
    return uploadAnswer(id, 200, QStringLiteral("The supplier has been saved"));
}

// Saves the employment record of a person in a store. Here Data is the record itself, without a
// wrapper holding two models.
Json Sandbox::applyEmployee(const Json& data, UserAccount& user, QString* error) {
    Json e = checkRecord(data, records::StoreEmployee, QStringLiteral("Data"), error);
    if (e.isNull()) return {};
    const qint64 storeId = e.value(u"StoreId").toInt();
    StoreData* s = usersStore(user, storeId);
    if (!s) return notUsersStore(storeId);
    // The employee payload carries no base object: the person is found by ObjectGuid.
    const QString guid = e.value(u"ObjectGuid").toString();
    qint64 id = 0;
    // A linear search over all people in ascending id order, so the lowest id wins if a guid
    // occurs twice. The people are keyed by id, so there is no quicker way to look up a guid.
    for (const auto& [pid, person] : m_data->people) {
        if (person.baseObject.value(u"ObjectGuid").toString() == guid) {
            id = pid;
            break;
        }
    }
    // A plain new id is enough here. The base object made below carries the guid, so the same
    // upload sent again finds the person in the loop above and does not reach this branch.
    if (id == 0) {
        id = m_data->newId();
        // The payload has no name, so the person gets one from the id, such as "Employee 523". The
        // object has the same fields as an uploaded one because downloads send it in the same
        // lists.
        Json bo(Json::Object{{"ObjectGuid", guid},
                             {"Id", id},
                             {"StoreId", storeId},
                             {"Name", QStringLiteral("Employee %1").arg(id)},
                             {"AddressId", Json()},
                             {"Active", true},
                             {"BillingAddressId", Json()},
                             {"ShippingAddressId", Json()},
                             {"BaseObjectTypeId", 100},
                             {"TransferStatusId", 2}});
        rememberPerson(bo, 100);
    }
    // Links the employment record to the person. The entry in the list of people exists by now in
    // both cases, so the access by key below doesn't create an empty one.
    e.set(QStringLiteral("BaseObjectId"), id);
    Party& existing = partyIn(s->employees, id);
    existing.baseObject = m_data->people[id].baseObject;
    existing.detail = e;
    return uploadAnswer(id, 200, QStringLiteral("The employee has been saved"));
}

// Creates or replaces a product together with its store mapping and categories. All parts are
// checked first, and the store's product list is touched only after the last check has passed.
Json Sandbox::applyProduct(const Json& data, UserAccount& user, QString* error) {
    Json p = checkRecord(data.value(u"productModel"), records::Product,
                         QStringLiteral("Data.productModel"), error);
    if (p.isNull()) return {};
    Json m = checkRecord(data.value(u"mappingModel"), records::StoreProductMapping,
                         QStringLiteral("Data.mappingModel"), error);
    if (m.isNull()) return {};
    const Json cats = data.value(u"categories");
    // The array is required but may be empty, which leaves the product without categories.
    if (!cats.isArray()) {
        *error = QStringLiteral("Data.categories: expected an array");
        return {};
    }
    std::vector<qint64> categoryIds;
    // One malformed link rejects the whole upload. Only the category ids are kept from the links;
    // the links in the product pages are built again from those ids.
    for (const Json& c : cats.items()) {
        const Json link = checkRecord(c, records::ProductCategoryLink,
                                      QStringLiteral("Data.categories[]"), error);
        if (link.isNull()) return {};
        categoryIds.push_back(link.value(u"CategoryId").toInt());
    }
    if (p.value(u"Name").toString().trimmed().isEmpty())
        return uploadAnswer(0, 400, QStringLiteral("The product name is required"));
    if (m.value(u"Price").toDouble() < 0)
        return uploadAnswer(0, 400, QStringLiteral("The price must not be negative"));
    // A category that the data set doesn't know is refused, since productsPage() could send a link
    // to it but no category record.
    for (qint64 c : categoryIds) {
        bool known = false;
        for (const Category& k : m_data->categories) known = known || k.id == c;
        if (!known) return uploadAnswer(0, 400, QStringLiteral("Unknown category %1").arg(c));
    }
    const qint64 storeId = m.value(u"StoreId").toInt();
    StoreData* s = usersStore(user, storeId);
    if (!s) return notUsersStore(storeId);
    qint64 id = p.value(u"Id").toInt();
    // The index belongs to this store, so a product id from another store is not found here and is
    // handled like a new product.
    auto it = id > 0 ? s->productIndex.find(id) : s->productIndex.end();
    ProductItem* item;
    if (it == s->productIndex.end()) {
        // For a repeated upload this yields the id given the first time, and the second lookup
        // finds that product. For a new one the lookup fails again and the product is added below.
        id = m_data->idForNewRecord(QStringLiteral("product"), p.value(u"ObjectGuid").toString());
        it = s->productIndex.find(id);
    }
    if (it == s->productIndex.end()) {
        // The new item starts with both quantities negative, that is, without stock records, so it
        // does not appear in the quantities answer.
        s->products.push_back(ProductItem());
        item = &s->products.back();
        item->id = id;
        // The index stores positions and not pointers because the vector may move its elements as
        // it grows. It stays right only while products are appended; removing or reordering them
        // would require building it again.
        s->productIndex[id] = s->products.size() - 1;
    } else {
        item = &s->products[it->second];
    }
    // Must come before the assignments below, as it gives the item the stored form they write to.
    // From then on its JSON comes from these records instead of the compact fields.
    ProductItem::Custom& custom = m_data->customize(*s, *item);
    p.set(QStringLiteral("Id"), id);
    p.set(QStringLiteral("TransferStatusId"), 2);
    m.set(QStringLiteral("ProductId"), id);
    // The mapping takes over the product's guid, whatever the client put there, so the two records
    // always match.
    m.set(QStringLiteral("ObjectGuid"), p.value(u"ObjectGuid"));
    custom.product = p;
    custom.mapping = m;
    custom.categoryIds = categoryIds;
    // The uploaded name also replaces the Arabic one; otherwise a renamed product would keep its
    // earlier Arabic name.
    custom.arabicName = p.value(u"Name").toString();
    return uploadAnswer(id, 200, QStringLiteral("The product has been saved"));
}

// Creates or replaces a point of sale. As with employees, Data is the record itself.
Json Sandbox::applyPointOfSale(const Json& data, UserAccount& user, QString* error) {
    Json pos = checkRecord(data, records::PointOfSale, QStringLiteral("Data"), error);
    if (pos.isNull()) return {};
    if (pos.value(u"Name").toString().trimmed().isEmpty())
        return uploadAnswer(0, 400, QStringLiteral("The point of sale name is required"));
    const qint64 storeId = pos.value(u"StoreId").toInt();
    StoreData* s = usersStore(user, storeId);
    if (!s) return notUsersStore(storeId);
    // The warehouse has to belong to the same store; one that exists only in another store is
    // refused.
    if (!findParty(s->warehouses, pos.value(u"WarehouseId").toInt()))
        return uploadAnswer(0, 400, QStringLiteral("Choose a warehouse of the store"));
    qint64 id = pos.value(u"Id").toInt();
    Json* existing = nullptr;
    // Looks for the record by the Id sent. The test for a positive id keeps an upload with Id 0, a
    // new record, from matching anything.
    for (Json& p : s->pointsOfSale)
        if (id > 0 && p.value(u"Id").toInt() == id) existing = &p;
    if (!existing) {
        // Without a match the guid decides the id. The list is then searched again, because a
        // repeated upload gets the id of a record that is already there.
        id = m_data->idForNewRecord(QStringLiteral("pointOfSale"),
                                    pos.value(u"ObjectGuid").toString());
        for (Json& p : s->pointsOfSale)
            if (p.value(u"Id").toInt() == id) existing = &p;
    }
    if (!existing) {
        // An empty record is appended as a place to write to, and the pointer is taken after the
        // insertion because the insertion may move the elements.
        s->pointsOfSale.push_back(Json());
        existing = &s->pointsOfSale.back();
    }
    pos.set(QStringLiteral("Id"), id);
    *existing = withTransferred(pos);
    return uploadAnswer(id, 200, QStringLiteral("The point of sale has been saved"));
}

// Books a sale in four stages: check the shape, check the content against the store, recognize a
// repeated sale, then take out the stock. Nothing changes before the last stage, so a sale refused
// for its fifth line has not moved stock for the first four.
Json Sandbox::applyInvoice(const Json& data, UserAccount& user, QString* error) {
    const Json invoice = checkRecord(data.value(u"invoice"), records::PointOfSaleInvoice,
                                     QStringLiteral("Data.invoice"), error);
    if (invoice.isNull()) return {};
    const Json items = data.value(u"items");
    if (!items.isArray()) {
        *error = QStringLiteral("Data.items: expected an array");
        return {};
    }
    // The checked copies are used from here on, so the later loops can rely on the shape of the
    // lines.
    std::vector<Json> lines;
    for (const Json& i : items.items()) {
        Json line =
            checkRecord(i, records::InventoryTransaction, QStringLiteral("Data.items[]"), error);
        if (line.isNull()) return {};
        lines.push_back(std::move(line));
    }
    const qint64 storeId = invoice.value(u"StoreId").toInt();
    StoreData* s = usersStore(user, storeId);
    if (!s) return notUsersStore(storeId);
    if (lines.empty()) return uploadAnswer(0, 400, QStringLiteral("The invoice has no items"));
    const qint64 posId = invoice.value(u"PointOfSaleId").toInt();
    bool posKnown = false;
    for (const Json& p : s->pointsOfSale) posKnown = posKnown || p.value(u"Id").toInt() == posId;
    if (!posKnown)
        return uploadAnswer(0, 404, QStringLiteral("Unknown point of sale %1").arg(posId));
    for (const Json& line : lines) {
        const qint64 productId = line.value(u"ProductId").toInt();
        // Besides refusing unknown products, this protects the stock loop below: its access by key
        // would otherwise add an entry pointing at position 0 and charge the first product of the
        // store.
        if (!s->productIndex.count(productId))
            return uploadAnswer(0, 400, QStringLiteral("Unknown product %1").arg(productId));
        if (line.value(u"QuantityOut").toInt() <= 0)
            return uploadAnswer(
                0, 400,
                QStringLiteral("The quantity of product %1 must be positive").arg(productId));
        // A line is worth its quantity at its price: a line that bills more
        // or less than the units it takes out of stock is refused, as the
        // ledger would not balance.
        const qint64 quantity = line.value(u"QuantityOut").toInt();
        const double price = line.value(u"UnitPrice").toDouble();
        const double worth = line.value(u"TotalCostPrice").toDouble();
        // Both sides are compared in whole hundredths, so tiny differences of binary fractions do
        // not matter. Three units at 2.50 must be worth 7.50: 750 equals 750 and passes, while
        // 7.49 gives 749 and is refused.
        if (std::llround(worth * 100.0) != std::llround(double(quantity) * price * 100.0))
            return uploadAnswer(0, 400,
                                QStringLiteral("The line of product %1 is worth %2, not %3 x %4")
                                    .arg(productId)
                                    .arg(worth)
                                    .arg(quantity)
                                    .arg(price));
    }
    // A sale the client sends again (its answer was lost) keeps its first
    // invoice: same Id, the stock left once.
    const QString clientGuid = invoice.value(u"ClientSideGuid").toString();
    // A sale without a client guid can't be recognized when it is repeated, and each copy is
    // booked as a new invoice. The test comes after the checks, so a repeated sale has to pass
    // them again before it gets its first Id back. Guids are remembered per store.
    if (!clientGuid.isEmpty()) {
        if (const auto seen = s->invoiceByClientGuid.find(clientGuid);
            seen != s->invoiceByClientGuid.end())
            return uploadAnswer(seen->second, 200, QStringLiteral("The invoice has been saved"));
    }
    // Accepted: the stock leaves the warehouses named by the lines.
    for (const Json& line : lines) {
        // Lines are applied one after another, so two lines for the same product and warehouse add
        // up.
        ProductItem& p = s->products[s->productIndex[line.value(u"ProductId").toInt()]];
        const qint64 warehouseId = line.value(u"WarehouseId").toInt();
        // Quantities exist for the first two warehouses of the store only. A line that names
        // another warehouse changes no quantity, though the sale is still accepted.
        for (size_t slot = 0; slot < 2 && slot < s->warehouses.size(); ++slot) {
            if (s->warehouses[slot].id() != warehouseId) continue;
            // With 10 in stock and 3 sold, 7 are left. The negative marker for "no stock record"
            // is counted as 0 first, so that it does not enter the calculation as if it were an
            // amount.
            const float left =
                std::max(0.0f, p.quantity[slot]) - float(line.value(u"QuantityOut").toInt());
            p.quantity[slot] = left;
        }
    }
    // Drawn only once the sale is accepted, so refused and repeated sales leave no gaps in the
    // invoice numbers. Invoices have their own counter, apart from the other ids.
    const qint64 id = m_data->newInvoiceId();
    // Has to follow a successful booking: remembered any earlier, a sale that failed could be
    // answered as saved when it is sent again.
    if (!clientGuid.isEmpty()) s->invoiceByClientGuid.emplace(clientGuid, id);
    return uploadAnswer(id, 200, QStringLiteral("The invoice has been saved"));
}

// ---------------------------------------------------------------- registration and search

HttpResponse Sandbox::searchBaseObjects(const HttpRequest& req) {
    // A missing parameter is an error, but one that is present and blank gives an empty list.
    if (!req.hasQuery(QStringLiteral("emailOrPhone")))
        return HttpResponse::error(400,
                                   QStringLiteral("The query parameter emailOrPhone is required"));
    const std::optional<qint64> type = intParam(req, QStringLiteral("type"));
    if (!type) return missingParam(QStringLiteral("type"));
    const QString text = req.queryValue(QStringLiteral("emailOrPhone")).trimmed();
    Json out = Json::array();
    // Needed because every string contains the empty one: without this line a blank search would
    // return the first people of the list.
    if (text.isEmpty()) return ok(out);
    for (const auto& [id, p] : m_data->people) {
        // Types 1 and 100 restrict the search to that kind. Any other number, such as 0, searches
        // both.
        if ((*type == 1 || *type == 100) && p.kind != *type) continue;
        // Either field is enough, and the text may stand anywhere in it. Phone numbers are
        // compared as written, so spaces or a prefix in the search text have to match the stored
        // form.
        if (!p.email.contains(text, Qt::CaseInsensitive) && !p.phone.contains(text)) continue;
        // The name is read from the base object, which uploads replace, so a renamed person is
        // shown with the current name.
        out.push(Json(Json::Object{{"Id", id},
                                   {"Email", p.email},
                                   {"Name", p.baseObject.value(u"Name")},
                                   {"Description", p.description},
                                   {"City", p.city},
                                   {"Address1", p.address1},
                                   {"Address2", Json()},
                                   {"PhoneNumber", p.phone}}));
        // At most 20 people are returned, those with the lowest ids since the map is ordered by
        // id. Nothing in the answer tells the client that there were more.
        if (out.size() >= 20) break;
    }
    return ok(out);
}

// Makes a person the server already knows, usually one found by the search, an employee, vendor or
// customer of a store. Though it is a GET it changes data, but repeating it is harmless: a person
// already in the list is returned as stored, without a second entry or a reset of their details.
HttpResponse Sandbox::registerParty(const HttpRequest& req, const QString& op, UserAccount& user) {
    const std::optional<qint64> userId = intParam(req, QStringLiteral("userId"));
    if (!userId) return missingParam(QStringLiteral("userId"));
    const std::optional<qint64> baseObjectId = intParam(req, QStringLiteral("baseObjectId"));
    if (!baseObjectId) return missingParam(QStringLiteral("baseObjectId"));
    if (*userId != user.userId)
        return HttpResponse::error(
            403, QStringLiteral("userId %1 is not the signed-in user's UserId").arg(*userId));
    HttpResponse error;
    StoreData* s = storeParam(req, user, &error);
    if (!s) return error;
    // The person must exist. New people are created by the uploads and not here.
    auto person = m_data->people.find(*baseObjectId);
    if (person == m_data->people.end())
        return HttpResponse::error(404, QStringLiteral("Unknown person %1").arg(*baseObjectId));
    const Json& bo = person->second.baseObject;
    const qint64 id = *baseObjectId;
    const QString guid = bo.value(u"ObjectGuid").toString();
    // The new record uses the store's own currency, or 1 if the store record has none.
    const qint64 currency = s->store.value(u"CurrencyId").toInt(1);

    // The end of the path decides, and everything other than Employee and Vendor counts as a
    // customer.
    const QString kind = op.endsWith(QLatin1String("Employee")) ? QStringLiteral("employee")
                         : op.endsWith(QLatin1String("Vendor")) ? QStringLiteral("vendor")
                                                                : QStringLiteral("customer");
    std::vector<Party>& list = *partiesOf(*s, kind);
    Party* party = findParty(list, id);
    if (!party) {
        // The base object is copied from the shared list, and the detail record starts with
        // neutral values: active, not deleted and with zero limits. It carries the person's guid,
        // which is what ties the two records together.
        Party p;
        p.baseObject = bo;
        if (kind == QLatin1String("customer")) {
            p.detail = Json(Json::Object{{"ObjectGuid", guid},
                                         {"Deleted", false},
                                         {"StoreId", s->id},
                                         {"CustomerId", id},
                                         {"CurrencyId", currency},
                                         {"MaxCreditLimit", Json::real(0.0)},
                                         {"IsActive", true},
                                         {"Notes", QString()}});
        } else if (kind == QLatin1String("vendor")) {
            p.detail = Json(Json::Object{{"ObjectGuid", guid},
                                         {"Deleted", false},
                                         {"StoreId", s->id},
                                         {"VendorId", id},
                                         {"CurrencyId", currency},
                                         {"MaxDebitLimit", Json::real(0.0)},
                                         {"IsActive", true},
                                         {"Notes", QString()}});
        } else {
            // The prefix is the number of employees plus one, read before the new one is added: in
            // a store with four employees the next gets 5.
            p.detail = Json(Json::Object{{"ObjectGuid", guid},
                                         {"MobileInvoicePrefix", qint64(s->employees.size() + 1)},
                                         {"NotifyLowBalance", true},
                                         {"LowBalance", Json::real(0.0)},
                                         {"CashBalance", Json::real(0.0)},
                                         {"AdvanceBalance", Json::real(0.0)},
                                         {"Deleted", false},
                                         {"StoreId", s->id},
                                         {"BaseObjectId", id},
                                         {"Salary", Json::real(0.0)},
                                         {"CurrencyId", currency},
                                         {"Position", QString()},
                                         {"HireDate", QDate::currentDate().toString(Qt::ISODate) +
                                                          QStringLiteral("T00:00:00")},
                                         {"IsActive", true},
                                         {"Notes", Json()},
                                         {"AccountingClassId", Json()},
                                         {"EmploymentTypeId", 2},
                                         {"HoursTypeId", 1},
                                         {"HoursCount", Json::real(8.0)},
                                         {"CustomizeAccessList", false},
                                         {"ShiftId", Json()},
                                         {"PreventEmployeeOutShift", false}});
        }
        // The answer is read through the pointer set after this insertion, since elements may move
        // while the list grows.
        list.push_back(std::move(p));
        party = &list.back();
    }
    // Logged for repeated registrations as well, so the number of entries is the number of
    // accepted calls and not of new parties.
    record(QStringLiteral("registrations"),
           Json(Json::Object{{"kind", kind}, {"storeId", s->id}, {"baseObjectId", id}}));
    // The keys match the names the uploads use for the same records, except that an employee comes
    // with a base object although the employee upload has none.
    if (kind == QLatin1String("employee"))
        return ok(
            Json(Json::Object{{"baseObject", party->baseObject}, {"employee", party->detail}}));
    if (kind == QLatin1String("vendor"))
        return ok(Json(
            Json::Object{{"baseObjectModel", party->baseObject}, {"vendorModel", party->detail}}));
    return ok(Json(
        Json::Object{{"baseObjectModel", party->baseObject}, {"customerModel", party->detail}}));
}

// ---------------------------------------------------------------- sales

HttpResponse Sandbox::sales(const HttpRequest& req, const QString& op, UserAccount& user) {
    // Serves two operations: the debit balance is recognized by its path, and anything else is
    // handled as a payment preparation.
    if (op == QLatin1String("Sales/CustomerDebitBalance")) {
        const std::optional<qint64> customerId = intParam(req, QStringLiteral("customerId"));
        if (!customerId) return missingParam(QStringLiteral("customerId"));
        bool known = false;
        // The customer has to be in one of the user's stores. A customer of somebody else's store
        // is answered like one that does not exist.
        for (qint64 sid : user.storeIds)
            if (const StoreData* s = m_data->store(sid))
                for (const Party& c : s->customers) known = known || c.id() == *customerId;
        if (!known)
            return HttpResponse::error(404, QStringLiteral("Unknown customer %1").arg(*customerId));
        double balance = 0.0;
        // The balance is computed and not stored: the id and the seed are mixed into a number
        // whose bits pick the amount. The same customer has the same balance in each call with
        // that seed, and sales do not change it. The multiplication is meant to wrap around and is
        // done before the exclusive or.
        const quint64 h = quint64(*customerId) * 0x9e3779b97f4a7c15ULL ^ m_data->options().seed;
        // Customers 1 to 3 always have 0. For the others one remainder in four also gives 0, and
        // the rest get a multiple of 500 between 0 and 79,500: a remainder of 12 gives 6,000.
        if (*customerId > 3 && (h >> 7) % 4 != 0) balance = double(((h >> 13) % 160) * 500);
        QByteArray out;
        appendJsonReal(out, balance);
        // The body is a bare JSON number, not an object.
        return HttpResponse::json(out);
    }

    // Payment preparation.
    QString error;
    const std::optional<Json> body = Json::parse(req.body, &error);
    if (!body) return HttpResponse::error(400, error);
    for (const auto& [key, kind] :
         std::initializer_list<std::pair<const char16_t*, char>>{{u"StoreId", 'I'},
                                                                 {u"PointOfSaleId", 'I'},
                                                                 {u"CurrencyId", 'I'},
                                                                 {u"TotalAmount", 'R'},
                                                                 {u"Items", 'A'}}) {
        const Json v = body->value(key);
        const bool good = kind == 'I' ? v.isInteger() : kind == 'R' ? v.isNumber() : v.isArray();
        if (!good)
            return HttpResponse::error(400, QStringLiteral("body.%1: missing or of the wrong kind")
                                                .arg(QString::fromUtf16(key)));
    }
    // Logged after the shape test but before the one for an empty cart, so empty carts appear in
    // the log and malformed bodies do not.
    record(QStringLiteral("paymentPreparations"), Json(Json::Object{{"body", *body}}));
    // An empty cart is a refusal in the body under HTTP 200, as with the uploads. The answer has
    // the same keys as a successful one, with nulls, so a client can parse both in one way.
    if (body->value(u"Items").size() == 0) {
        return ok(Json(Json::Object{{"Status", 400},
                                    {"name", Json()},
                                    {"html", Json()},
                                    {"data", Json()},
                                    {"Message", "The cart is empty"}}));
    }
    const qint64 currency = body->value(u"CurrencyId").toInt();
    // The fee is a fixed amount in the currency of the request, not a converted one. Any currency
    // other than the rial and the dollar gets 2.5, ids the server does not know included.
    const double fee = currency == DemoData::kCurrencyYer   ? 500.0
                       : currency == DemoData::kCurrencyUsd ? 1.0
                                                            : 2.5;
    const QString base = baseUrl(req);
    // Builds one input field of a payment method. Fields without choices still pass an empty
    // array, so Items is present in each of them.
    auto field = [](const char* name, const char* type, const char* label, const QString& value,
                    Json items) {
        return Json(Json::Object{{"Name", name},
                                 {"Type", type},
                                 {"Label", label},
                                 {"Value", value},
                                 {"Items", std::move(items)}});
    };
    // The choices of the bank field. Their values are strings, and the field's preset "1" has to
    // be one of them.
    Json banks(Json::Array{Json(Json::Object{{"Value", "1"}, {"Text", "Zeltra Bank"}}),
                           Json(Json::Object{{"Value", "2"}, {"Text", "Sana'a Commercial Bank"}}),
                           Json(Json::Object{{"Value", "3"}, {"Text", "Aden Cooperative Bank"}})});
    // The method without a fee, and the preselected one; the wallet below is marked as not
    // selected, so exactly one method is chosen at the start.
    Json bankTransfer(Json::Object{
        {"PaymentMethodSystemName", "Payments.BankTransfer"},
        {"Name", "Bank transfer"},
        {"Description", "Pay by bank transfer and enter the transfer's reference."},
        {"Fee", ""},
        {"FeeAmount", Json::real(0.0)},
        {"Selected", true},
        {"LogoUrl", base + QStringLiteral("/ERP/Plugins/Payments.BankTransfer/logo.png")},
        {"Fields",
         Json(Json::Array{
             field("Instructions", "label", "Instructions",
                   QStringLiteral(
                       "Transfer the total to account 1002003004 and enter the reference."),
                   Json::array()),
             field("Bank", "select", "Bank", QStringLiteral("1"), banks),
             field("TransactionCode", "text", "Transaction code", QString(), Json::array())})}});
    // The text and the numeric amount come from the same variable, so the fee shown and the fee
    // charged agree. The text is the amount, a space and the currency code.
    QByteArray feeText;
    appendJsonReal(feeText, fee);
    Json wallet(Json::Object{
        {"PaymentMethodSystemName", "Payments.MobileWallet"},
        {"Name", "Mobile wallet"},
        {"Description", "Pay from a mobile wallet; a fee applies."},
        {"Fee", QStringLiteral("%1 %2").arg(QString::fromLatin1(feeText),
                                            DemoData::currencyCode(currency))},
        {"FeeAmount", Json::real(fee)},
        {"Selected", false},
        {"LogoUrl", base + QStringLiteral("/ERP/Plugins/Payments.MobileWallet/logo.png")},
        {"Fields",
         Json(Json::Array{
             field("WalletNumber", "text", "Wallet number", QString(), Json::array()),
             field("TransactionCode", "text", "Transaction code", QString(), Json::array())})}});
    Json model(Json::Object{{"AllowCredit", true},
                            {"Credit", false},
                            {"AllowCashOnDelivery", false},
                            {"CashOnDelivery", false},
                            {"PaymentMethods", Json(Json::Array{bankTransfer, wallet})},
                            {"DisplayRewardPoints", false},
                            {"RewardPointsBalance", 0},
                            {"RewardPointsToUse", 0},
                            {"RewardPointsToUseAmount", Json()},
                            {"RewardPointsEnoughToPayForOrder", false},
                            {"UseRewardPoints", false}});
    return ok(Json(Json::Object{
        {"Status", 200}, {"name", "Checkout"}, {"html", ""}, {"data", model}, {"Message", ""}}));
}

// ---------------------------------------------------------------- devices

HttpResponse Sandbox::sync(const HttpRequest& req, const QString& op, UserAccount& user) {
    // Registers or removes a device for notifications. Both operations need a body that parses as
    // JSON; after that, only registration is strict about its shape.
    QString error;
    const std::optional<Json> body = Json::parse(req.body, &error);
    if (!body) return HttpResponse::error(400, error);

    if (op == QLatin1String("Sync/RegisterSyncDevice")) {
        // The checked record is used to read the fields, while the device keeps the body as it was
        // sent.
        const Json reg =
            checkRecord(*body, records::RegisterSyncDevice, QStringLiteral("body"), &error);
        if (reg.isNull()) return HttpResponse::error(400, error);
        if (reg.value(u"UserId").toInt() != user.userId)
            return HttpResponse::error(
                403, QStringLiteral("UserId %1 is not the signed-in user's UserId")
                         .arg(reg.value(u"UserId").toInt()));
        // A device is known by its user together with its DeviceId. Registering again finds the
        // same entry, so its Id, push token and queue of waiting changes survive; the same
        // hardware used by another user gets an entry of its own.
        Device* device = nullptr;
        for (Device& d : m_devices)
            if (d.userId == user.userId &&
                d.registration.value(u"DeviceId").toString() == reg.value(u"DeviceId").toString())
                device = &d;
        if (!device) {
            // The token is 16 bytes from the system's random generator, written as 32 hexadecimal
            // characters. Unlike the demo data it does not follow the seed, so it differs from run
            // to run.
            Device d;
            d.id = m_nextDeviceId++;
            QByteArray bytes(16, Qt::Uninitialized);
            QRandomGenerator::system()->generate(bytes.begin(), bytes.end());
            d.pushToken = QString::fromLatin1(bytes.toHex());
            d.userId = user.userId;
            m_devices.push_back(std::move(d));
            device = &m_devices.back();
        }
        // Updated for known devices too, so a device that moves to another store only has to
        // register again.
        device->storeId = reg.value(u"StoreId").toInt();
        device->registration = *body;
        record(QStringLiteral("devices"),
               Json(Json::Object{
                   {"body", *body}, {"Id", device->id}, {"PushToken", device->pushToken}}));
        return ok(Json(Json::Object{{"Id", device->id},
                                    {"PushToken", device->pushToken},
                                    {"DeviceFingerprint", reg.value(u"DeviceFingerprint")}}));
    }

    // Deregistration: the record's id and push token, under "Id" and "PushToken".
    const Json* idValue = body->findNoCase(u"Id");
    // The token is an extra condition. If it is sent as a string it must match the device; if it
    // is absent or of another type, the Id and the signed-in user are enough.
    const Json* tokenValue = body->findNoCase(u"PushToken");
    bool removed = false;
    // A body without a numeric Id is not an error: nothing is removed and the answer is false.
    if (idValue && idValue->isNumber()) {
        for (auto it = m_devices.begin(); it != m_devices.end(); ++it) {
            // A device of another user is passed over, so the answer is the same false as for an
            // unknown Id.
            if (it->id != idValue->toInt() || it->userId != user.userId) continue;
            if (tokenValue && tokenValue->isString() && tokenValue->toString() != it->pushToken)
                continue;
            // Erasing invalidates the iterator, so the loop has to end here.
            m_devices.erase(it);
            removed = true;
            break;
        }
    }
    // Logged whether or not a device was found; the flag tells the two apart.
    record(QStringLiteral("deviceDeletions"),
           Json(Json::Object{{"body", *body}, {"removed", removed}}));
    return HttpResponse::json(removed ? "true" : "false");
}

// Hands out the changes waiting for one device. They are marked as delivered but stay in the queue
// until notificationReceived() drops them, so a client that loses the answer gets the same ones at
// the next call.
HttpResponse Sandbox::notifications(const HttpRequest& req, UserAccount& user) {
    if (!req.hasQuery(QStringLiteral("pushToken")))
        return HttpResponse::error(400,
                                   QStringLiteral("The query parameter pushToken is required"));
    const QString token = req.queryValue(QStringLiteral("pushToken"));
    Device* device = nullptr;
    for (Device& d : m_devices)
        if (d.pushToken == token) device = &d;
    if (!device) return HttpResponse::error(404, QStringLiteral("Unknown push token"));
    // The token alone is not enough: the device must belong to the signed-in user.
    if (device->userId != user.userId)
        return HttpResponse::error(403, QStringLiteral("The device belongs to another user"));
    Json out = Json::array();
    int n = 0;
    for (QueuedChange& c : device->queue) {
        // Stops after 20 entries. The counter is compared before it is raised, so the 21st entry
        // ends the loop before it is marked as delivered. Later entries are reached only once the
        // first have been acknowledged.
        if (n++ == 20) break;
        // The acknowledgement removes only entries with this mark, so it must be set for exactly
        // those that are sent.
        c.delivered = true;
        out.push(Json(Json::Object{{"Id", c.id},
                                   {"RowId", c.rowId},
                                   {"TableName", c.tableName},
                                   {"Op", c.op},
                                   {"Data", c.data},
                                   {"CreationDateUtc", c.created}}));
    }
    return ok(out);
}

// Drops acknowledged changes from the queues of the user's devices. It is a GET that changes data,
// and calling it again with the same id removes nothing more unless further changes up to that id
// were delivered in between.
HttpResponse Sandbox::notificationReceived(const HttpRequest& req, UserAccount& user) {
    const std::optional<qint64> userId = intParam(req, QStringLiteral("userId"));
    if (!userId) return missingParam(QStringLiteral("userId"));
    const std::optional<qint64> maxId = intParam(req, QStringLiteral("maxNotificationId"));
    if (!maxId) return missingParam(QStringLiteral("maxNotificationId"));
    if (*userId != user.userId)
        return HttpResponse::error(
            403, QStringLiteral("userId %1 is not the signed-in user's UserId").arg(*userId));
    // The acknowledgement names no device: it applies to the device named by the
    // push-token cookie or header when there is one, else to every device of the
    // user; only notifications already delivered are dropped.
    QString token = req.cookie(QStringLiteral("push_token"));
    // The cookie comes first, and the header is read only if the cookie is empty.
    if (token.isEmpty()) token = QString::fromUtf8(req.header("push_token"));
    // All devices are searched, not just the user's. A token that no device has counts as no
    // token, and the acknowledgement then applies to all of the user's devices. The token of
    // another user's device does count as known, matches none of this user's devices, and so drops
    // nothing.
    bool tokenKnown = false;
    for (const Device& d : m_devices)
        tokenKnown = tokenKnown || (!token.isEmpty() && d.pushToken == token);
    qint64 dropped = 0;
    for (Device& d : m_devices) {
        if (d.userId != user.userId) continue;
        if (tokenKnown && d.pushToken != token) continue;
        const auto before = d.queue.size();
        // Both conditions must hold. With a maximum of 12, delivered entries 10 and 12 go, while
        // 11 stays if it was not delivered yet and 13 stays in any case. The remaining entries
        // keep their order, which notifications() relies on to send them in sequence.
        d.queue.erase(
            std::remove_if(d.queue.begin(), d.queue.end(),
                           [&](const QueuedChange& c) { return c.delivered && c.id <= *maxId; }),
            d.queue.end());
        dropped += qint64(before - d.queue.size());
    }
    record(QStringLiteral("acknowledgements"),
           Json(Json::Object{
               {"userId", *userId}, {"maxNotificationId", *maxId}, {"dropped", dropped}}));
    // The body is the bare number of dropped entries, summed over the devices concerned.
    return HttpResponse::json(QByteArray::number(dropped));
}

}  // namespace sandbox
