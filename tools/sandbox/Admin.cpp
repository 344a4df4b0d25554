// The admin API under /__admin: fresh data, hub pushes, queued changes, faults and
// what the server received.
#include "Hub.h"
#include "Sandbox.h"

namespace sandbox {

namespace {

HttpResponse ok(const Json& value) {
    return HttpResponse::json(value.dump());
}

// The tables that "*" stands for in adminChanges. Each has a branch in realisticChange; a name
// added here needs one there too, or a "*" request without data ends in a 400.
const char* const kTables[] = {"Store",           "StoreEmployee",        "StoreCustomer",
                               "AccountingClass", "PointOfSale",          "StoreVendor",
                               "Warehouse",       "StoreCurrencyMapping", "Product"};

}  // namespace

// Routes by path and method in a chain of tests. The body is parsed before the routing, so
// malformed JSON gets a 400 whatever the operation, even on a GET. A known path with an
// unsupported method falls through to the 404 at the end, except for /faults, which answers for
// itself with a 405.
HttpResponse Sandbox::admin(const HttpRequest& req) {
    const QString path = req.path.mid(QStringLiteral("/__admin").size());
    // A missing or blank body counts as an empty object, so operations with optional fields, such
    // as /reset, can be called without one.
    Json body = Json::object();
    if (!req.body.trimmed().isEmpty()) {
        QString error;
        std::optional<Json> parsed = Json::parse(req.body, &error);
        if (!parsed) return HttpResponse::error(400, error);
        if (!parsed->isObject())
            return HttpResponse::error(400, QStringLiteral("Send a JSON object"));
        body = *parsed;
    }
    const QByteArray& m = req.method;

    if ((path.isEmpty() || path == QLatin1String("/")) && m == "GET") {
        return ok(Json(Json::Object{
            {"endpoints",
             Json(Json::Array{
                 "GET /__admin/data", "POST /__admin/reset", "GET /__admin/hub",
                 "POST /__admin/hub/invoke", "POST /__admin/hub/close", "GET /__admin/changes",
                 "POST /__admin/changes", "GET /__admin/faults", "POST /__admin/faults",
                 "DELETE /__admin/faults", "GET /__admin/received", "DELETE /__admin/received",
                 "GET /__admin/requests", "DELETE /__admin/requests", "GET /__admin/devices",
                 "POST /__admin/tokens/revoke"})}}));
    }
    if (path == QLatin1String("/data") && m == "GET") return ok(dataSummary());
    if (path == QLatin1String("/reset") && m == "POST") {
        // Starts from the options of the last reset, not from the defaults: sending only "seed"
        // keeps the present number of stores, products and customers.
        DataOptions o = m_options.data;
        if (body.contains(u"seed")) o.seed = quint64(body.value(u"seed").toInt());
        if (body.contains(u"stores")) o.stores = int(body.value(u"stores").toInt());
        if (body.contains(u"products")) o.products = int(body.value(u"products").toInt());
        if (body.contains(u"customers")) o.customers = int(body.value(u"customers").toInt());
        if (body.contains(u"pageSize")) o.pageSize = int(body.value(u"pageSize").toInt());
        reset(o);
        return ok(dataSummary());
    }
    if (path == QLatin1String("/hub") && m == "GET") return ok(m_hub->describe());
    if (path == QLatin1String("/hub/invoke") && m == "POST") {
        const Json target = body.value(u"target");
        if (!target.isString() || target.toString().isEmpty())
            return HttpResponse::error(400, QStringLiteral("target: a method name is required"));
        // A null value becomes an empty argument list; a single text or an object is refused
        // rather than wrapped.
        Json arguments = body.value(u"arguments");
        if (arguments.isNull()) arguments = Json::array();
        if (!arguments.isArray())
            return HttpResponse::error(400, QStringLiteral("arguments: an array is required"));
        const int sent = m_hub->invokeAll(target.toString(), arguments);
        return ok(Json(Json::Object{{"sent", sent}}));
    }
    if (path == QLatin1String("/hub/close") && m == "POST") {
        const int closed = m_hub->closeAll(body.value(u"error"), body.value(u"allowReconnect"));
        return ok(Json(Json::Object{{"closed", closed}}));
    }
    if (path == QLatin1String("/changes") && m == "POST") return adminChanges(body);
    // Reads the queues without altering them. The data and creation time of a change are left out
    // of the listing.
    if (path == QLatin1String("/changes") && m == "GET") {
        Json devices = Json::array();
        for (const Device& d : m_devices) {
            Json queue = Json::array();
            for (const QueuedChange& c : d.queue)
                queue.push(Json(Json::Object{{"Id", c.id},
                                             {"TableName", c.tableName},
                                             {"RowId", c.rowId},
                                             {"Op", c.op},
                                             {"delivered", c.delivered}}));
            devices.push(
                Json(Json::Object{{"deviceId", d.id}, {"userId", d.userId}, {"queue", queue}}));
        }
        return ok(Json(Json::Object{{"devices", devices}}));
    }
    if (path == QLatin1String("/faults")) return adminFaults(req, body);
    if (path == QLatin1String("/received")) {
        if (m == "DELETE") {
            m_received = Json::object();
            return ok(Json(Json::Object{{"cleared", true}}));
        }
        if (m == "GET") return ok(m_received);
    }
    if (path == QLatin1String("/requests")) {
        if (m == "DELETE") {
            m_requests.clear();
            return ok(Json(Json::Object{{"cleared", true}}));
        }
        if (m == "GET") {
            Json list = Json::array();
            for (const Json& r : m_requests) list.push(r);
            return ok(list);
        }
    }
    if (path == QLatin1String("/devices") && m == "GET") {
        Json list = Json::array();
        for (const Device& d : m_devices)
            list.push(Json(Json::Object{{"Id", d.id},
                                        {"PushToken", d.pushToken},
                                        {"UserId", d.userId},
                                        {"StoreId", d.storeId},
                                        {"queued", qint64(d.queue.size())},
                                        {"registration", d.registration}}));
        return ok(list);
    }
    if (path == QLatin1String("/tokens/revoke") && m == "POST") {
        // Counted before the clear, which would leave zero to report. The token generation moves
        // on even when there was no session.
        const qint64 n = qint64(m_sessions.size());
        m_sessions.clear();
        ++m_tokenGeneration;
        return ok(Json(Json::Object{{"revoked", n}}));
    }
    return HttpResponse::error(
        404,
        QStringLiteral("No such admin operation: %1 %2").arg(QString::fromLatin1(m), req.path));
}

// Replaces the data and forgets what was recorded against the old one. Registered devices and
// sessions stay, and the counters for change and fault ids run on, so an id given out before a
// reset is not given out again after it.
void Sandbox::reset(const DataOptions& options) {
    // Keeps the values as given; DemoData clamps its own copy, so a store count of -1 stays here
    // but generates no stores.
    m_options.data = options;
    // The new data is complete before the old is destroyed. Pointers to stores, products or users
    // obtained earlier are dangling from here on.
    m_data = std::make_unique<DemoData>(options);
    // Queued changes name rows of the old data, which the new data may not have.
    for (Device& d : m_devices) d.queue.clear();
    m_faults.clear();
    m_received = Json::object();
    m_requests.clear();
}

// Gives a client the ids it needs to address rows without downloading them. Parties are listed by
// id only.
Json Sandbox::dataSummary() const {
    const DataOptions& o = m_data->options();
    Json stores = Json::array();
    for (const StoreData& s : m_data->stores) {
        auto ids = [](const std::vector<Party>& list) {
            Json a = Json::array();
            for (const Party& p : list) a.push(p.id());
            return a;
        };
        Json pos = Json::array();
        for (const Json& p : s.pointsOfSale)
            pos.push(Json(Json::Object{{"Id", p.value(u"Id")},
                                       {"ObjectGuid", p.value(u"ObjectGuid")},
                                       {"Name", p.value(u"Name")},
                                       {"WarehouseId", p.value(u"WarehouseId")}}));
        Json classes = Json::array();
        for (const Json& c : s.accountingClasses) classes.push(c.value(u"Id"));
        // Products are summed up by their count and their first and last id, because generated ids
        // run without a gap inside a store: 3 products starting at n end at n + 2. Without
        // products both ids are null.
        stores.push(Json(Json::Object{
            {"Id", s.id},
            {"Name", s.baseObject.value(u"Name")},
            {"CurrencyId", s.store.value(u"CurrencyId")},
            {"warehouses", ids(s.warehouses)},
            {"employees", ids(s.employees)},
            {"customers", ids(s.customers)},
            {"vendors", ids(s.vendors)},
            {"pointsOfSale", pos},
            {"accountingClasses", classes},
            {"products", qint64(s.products.size())},
            {"firstProductId", s.products.empty() ? Json() : Json(s.products.front().id)},
            {"lastProductId", s.products.empty() ? Json() : Json(s.products.back().id)}}));
    }
    Json users = Json::array();
    for (const UserAccount& u : m_data->users) {
        Json storeIds = Json::array();
        for (qint64 id : u.storeIds) storeIds.push(id);
        users.push(Json(Json::Object{{"Id", u.id},
                                     {"UserId", u.userId},
                                     {"Email", u.email},
                                     {"BaseobjectId", u.baseObjectId},
                                     {"StoreId", u.storeId},
                                     {"EntityId", u.entityId},
                                     {"RoleId", u.roleId},
                                     {"stores", storeIds}}));
    }
    return Json(Json::Object{{"seed", qint64(o.seed)},
                             {"stores", o.stores},
                             {"products", o.products},
                             {"customers", o.customers},
                             {"pageSize", o.pageSize},
                             {"users", users},
                             {"storeList", stores}});
}

// Checks the arguments first, then queues "count" changes for each table. With "data" in the body
// that object is sent as it is and no row is touched; without it realisticChange alters a row and
// composes the data from it. The "*" form makes nine times "count" changes.
HttpResponse Sandbox::adminChanges(const Json& body) {
    const QString table = body.value(u"tableName").toString();
    if (table.isEmpty())
        return HttpResponse::error(
            400, QStringLiteral("tableName is required (\"*\" queues one change of every kind)"));
    const Json opValue = body.value(u"op");
    if (!opValue.isNull() && !opValue.isString())
        return HttpResponse::error(400, QStringLiteral("op: a text or null"));
    // Zero and negative counts still queue one change.
    const int count = int(std::max<qint64>(1, body.value(u"count").toInt(1)));
    const qint64 givenRow = body.value(u"rowId").toInt(0);
    const bool hasData = body.contains(u"data");
    if (hasData && !body.value(u"data").isObject())
        return HttpResponse::error(400, QStringLiteral("data: an object is required"));

    QStringList tables;
    if (table == QLatin1String("*")) {
        for (const char* t : kTables) tables << QString::fromLatin1(t);
    } else {
        tables << table;
    }
    Json ids = Json::array();
    for (const QString& t : tables) {
        for (int i = 0; i < count; ++i) {
            // Set anew on each turn, because realisticChange writes the id it picked back through
            // the pointer. Carried over, that id would make the second turn change the same row
            // again instead of the next one.
            qint64 rowId = givenRow;
            Json data;
            if (hasData) {
                data = body.value(u"data");
            } else {
                QString error;
                // The turn number serves as the serial: a count of 3 without a rowId asks for rows
                // 0, 1 and 2. An error ends the request here, while changes from earlier turns
                // stay applied and queued.
                std::optional<Json> generated =
                    realisticChange(t, &rowId, opValue.toString(), i, &error);
                if (!generated) return HttpResponse::error(400, error);
                data = *generated;
            }
            // An update is assumed only when both op and data are left out. With data given, a
            // null op is passed on as null, so that such a notification can be produced too.
            Json op = opValue.isNull() && !hasData ? Json(QStringLiteral("u")) : opValue;
            ids.push(qint64(queueChange(t, rowId, op, data)));
        }
    }
    // "queued" counts changes, not copies: two changes with three devices report 2, although six
    // entries were added. Without devices the ids are still used up.
    return ok(Json(
        Json::Object{{"queued", ids.size()}, {"devices", qint64(m_devices.size())}, {"ids", ids}}));
}

// Lists, clears or adds fault rules. A DELETE removes all of them at once and leaves the id
// counter alone, so a later rule gets a fresh id.
HttpResponse Sandbox::adminFaults(const HttpRequest& req, const Json& body) {
    if (req.method == "DELETE") {
        const qint64 n = qint64(m_faults.size());
        m_faults.clear();
        return ok(Json(Json::Object{{"cleared", n}}));
    }
    if (req.method == "GET") {
        Json list = Json::array();
        for (const Fault& f : m_faults)
            list.push(Json(Json::Object{{"id", f.id},
                                        {"method", QString::fromLatin1(f.method)},
                                        {"path", f.path},
                                        {"query", f.query},
                                        {"status", f.status},
                                        {"delayMs", f.delayMs},
                                        {"close", f.close},
                                        {"dropAnswer", f.dropAnswer},
                                        {"truncate", f.truncate},
                                        {"remaining", f.remaining},
                                        {"fired", f.fired}}));
        return ok(list);
    }
    if (req.method != "POST")
        return HttpResponse::error(405, QStringLiteral("Use GET, POST or DELETE"));
    Fault f;
    // Taken before the status is checked, so a refused request also uses up a number.
    f.id = m_nextFaultId++;
    f.method = body.value(u"method").toString().toUpper().toLatin1();
    // "*" and a missing method are both stored as an empty one, which leaves a single form to test
    // for. Upper case makes "get" equal to "GET".
    if (f.method == "*") f.method.clear();
    f.path = body.value(u"path").toString();
    f.query = body.value(u"query").toString();
    f.status = int(body.value(u"status").toInt(0));
    f.delayMs = int(std::max<qint64>(0, body.value(u"delayMs").toInt(0)));
    const Json raw = body.value(u"body");
    // A text is used as it stands, without JSON quotes, which allows bodies that are not JSON; an
    // object, array, number or boolean is written out as JSON.
    if (raw.isString())
        f.body = raw.toString().toUtf8();
    else if (!raw.isNull())
        f.body = raw.dump();
    const Json truncate = body.value(u"truncate");
    // Negative values are markers, so a number from the client is raised to at least 0 and cannot
    // be mistaken for one. False or a missing field keeps the default.
    if (truncate.isBool() && truncate.toBool())
        f.truncate = -2;  // half of the body
    else if (truncate.isNumber())
        f.truncate = std::max<qint64>(0, truncate.toInt());
    f.close = body.value(u"close").toBool(false);
    f.dropAnswer = body.value(u"dropAnswer").toBool(false);
    f.remaining = int(body.value(u"count").toInt(1));
    // Left out, count means one firing; 0 is turned into -1, since a rule with 0 remaining would
    // look used up.
    if (f.remaining == 0) f.remaining = -1;
    // A status of 0 passes as "none given"; 99 and 600 are refused. The rule is stored only after
    // this check.
    if (f.status != 0 && (f.status < 100 || f.status > 599))
        return HttpResponse::error(400, QStringLiteral("status: 100 to 599"));
    m_faults.push_back(f);
    return ok(Json(Json::Object{{"id", f.id}}));
}

}  // namespace sandbox
