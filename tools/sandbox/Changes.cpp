// The change queue: notifications of changed server rows, kept per registered device.
#include "Sandbox.h"

#include <cmath>

namespace sandbox {

namespace {

// Fields such as "baseObjects" and "stores" hold lists even for a single row.
Json one(const Json& v) {
    return Json(Json::Array{v});
}

// Resolves the row a change is about. A positive id is searched for; otherwise the serial, wrapped
// to the list's length, picks one and its id is written back for the caller to queue: serial 7 in
// a list of 5 gives index 2. Returns null for an unknown id or an empty list. The pointer leads
// into the list and does not survive an erase.
template <typename List>
auto* pick(List& list, qint64* rowId, int serial, auto idOf) {
    using Item = std::remove_reference_t<decltype(list.front())>;
    Item* found = nullptr;
    if (*rowId > 0) {
        for (auto& item : list)
            if (idOf(item) == *rowId) found = &item;
    } else if (!list.empty()) {
        found = &list[size_t(serial) % list.size()];
        *rowId = idOf(*found);
    }
    return found;
}

}  // namespace

// Gives each device its own copy under one shared change id, so delivery can be tracked per
// device. A device registered later does not get earlier changes from here.
int Sandbox::queueChange(const QString& table, qint64 rowId, const Json& op, const Json& data) {
    const qint64 id = m_nextChangeId++;
    // Read once, before the loop, so that the copies carry the same time.
    const QString created = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
    for (Device& d : m_devices) {
        QueuedChange c;
        c.id = id;
        c.rowId = rowId;
        c.tableName = table;
        c.op = op;
        c.data = data;
        c.created = created;
        d.queue.push_back(std::move(c));
    }
    return int(id);
}

// Builds the data of a change of `table` from the server's own rows, and applies the
// change to them, so that a later download agrees with the notification. `rowId` picks
// the row (0: the `serial`-th row of the first store).
std::optional<Json> Sandbox::realisticChange(const QString& table, qint64* rowId, const QString& op,
                                             int serial, QString* error) {
    const bool deletion = op == QLatin1String("d");
    // Finds the store holding the row, or the first store.
    auto storeFor = [&](auto has) -> StoreData* {
        // An id that no store holds gives null rather than the first store, so the caller reports
        // it instead of changing some other row.
        if (*rowId > 0) {
            for (StoreData& s : m_data->stores)
                if (has(s)) return &s;
            return nullptr;
        }
        return m_data->stores.empty() ? nullptr : &m_data->stores.front();
    };
    // Returns the test that storeFor runs on a store. The member pointer is captured by value
    // because this outer lambda has returned by the time the test runs, and a reference to its
    // parameter would dangle; the same goes for the key below.
    auto partyIdIn = [&](std::vector<Party> StoreData::*member) {
        return [&, member](StoreData& s) {
            for (const Party& p : s.*member)
                if (p.id() == *rowId) return true;
            return false;
        };
    };
    auto jsonIdIn = [&](std::vector<Json> StoreData::*member, const char16_t* key) {
        return [&, member, key](StoreData& s) {
            for (const Json& j : s.*member)
                if (j.value(key).toInt() == *rowId) return true;
            return false;
        };
    };
    auto notFound = [&]() -> std::optional<Json> {
        *error = QStringLiteral("No %1 row %2 to change").arg(table).arg(*rowId);
        return std::nullopt;
    };
    // Rounded to two decimals, so repeated steps do not pile up binary fractions: 12.34 plus 0.25
    // is stored as 12.59.
    auto bump = [&](Json& record, const char16_t* key, double step) {
        const double v = record.value(key).toDouble() + step;
        record.set(QString::fromUtf16(key), Json::real(std::round(v * 100.0) / 100.0));
    };

    if (table == QLatin1String("Store")) {
        StoreData* s = storeFor([&](StoreData& st) { return st.id == *rowId; });
        if (!s) return notFound();
        // Here the serial runs over the stores themselves. storeFor has returned one, so the list
        // is not empty and the remainder is defined.
        if (*rowId <= 0) {
            s = &m_data->stores[size_t(serial) % m_data->stores.size()];
            *rowId = s->id;
        }
        if (deletion) return Json::object();
        // Toggling makes each change differ from the state before it; a second one restores the
        // first.
        s->store.set(QStringLiteral("AllowPromotions"),
                     !s->store.value(u"AllowPromotions").toBool());
        return Json(Json::Object{{"baseObjects", one(s->baseObject)}, {"stores", one(s->store)}});
    }

    if (table == QLatin1String("StoreEmployee") || table == QLatin1String("StoreCustomer") ||
        table == QLatin1String("StoreVendor") || table == QLatin1String("Warehouse")) {
        // The four tables differ only in the list they live in, so the lookup below is written
        // once.
        std::vector<Party> StoreData::*member =
            table == QLatin1String("StoreEmployee")   ? &StoreData::employees
            : table == QLatin1String("StoreCustomer") ? &StoreData::customers
            : table == QLatin1String("StoreVendor")   ? &StoreData::vendors
                                                      : &StoreData::warehouses;
        StoreData* s = storeFor(partyIdIn(member));
        if (!s) return notFound();
        std::vector<Party>& list = s->*member;
        // Customers 2 and 3 are the cash customers; a realistic change picks real ones.
        int offset =
            table == QLatin1String("StoreCustomer") && list.size() > 2 && list[0].id() == 2 ? 2 : 0;
        // The offset matters only for picks by serial: serial 0 takes index 2. An explicit rowId
        // of 2 still reaches the cash customer.
        Party* p = pick(list, rowId, serial + offset, [](const Party& x) { return x.id(); });
        if (!p) return notFound();
        if (table == QLatin1String("Warehouse")) {
            if (deletion) {
                // Copied out first, because p points into the list and is invalid after the erase.
                // A warehouse is removed outright, whereas the other three kinds stay and are
                // marked Deleted.
                const qint64 id = p->id();
                list.erase(list.begin() + (p - list.data()));
                m_data->people.erase(id);
                return Json::object();
            }
            QString name = p->baseObject.value(u"Name").toString();
            // Adds the suffix or takes it off again, so the name does not grow with each change;
            // 12 is the suffix's length with its leading space.
            p->baseObject.set(QStringLiteral("Name"), name.endsWith(QLatin1String(" (renovated)"))
                                                          ? name.chopped(12)
                                                          : name + QStringLiteral(" (renovated)"));
            return Json(
                Json::Object{{"baseObjects", one(p->baseObject)}, {"warehouses", one(p->detail)}});
        }
        if (deletion) p->detail.set(QStringLiteral("Deleted"), true);
        if (table == QLatin1String("StoreEmployee")) {
            if (!deletion) bump(p->detail, u"Salary", 1000.0);
            return Json(
                Json::Object{{"baseObjects", one(p->baseObject)}, {"employees", one(p->detail)}});
        }
        if (table == QLatin1String("StoreCustomer")) {
            if (!deletion) bump(p->detail, u"MaxCreditLimit", 5000.0);
            return Json(
                Json::Object{{"baseObjects", one(p->baseObject)}, {"customers", one(p->detail)}});
        }
        if (!deletion) bump(p->detail, u"MaxDebitLimit", 10000.0);
        // The key is the singular "vendor", unlike "employees" and "customers", but its value is a
        // list all the same.
        return Json(Json::Object{{"baseObjects", one(p->baseObject)}, {"vendor", one(p->detail)}});
    }

    if (table == QLatin1String("AccountingClass")) {
        StoreData* s = storeFor(jsonIdIn(&StoreData::accountingClasses, u"Id"));
        if (!s) return notFound();
        Json* c = pick(s->accountingClasses, rowId, serial,
                       [](const Json& j) { return j.value(u"Id").toInt(); });
        if (!c) return notFound();
        if (deletion) {
            s->accountingClasses.erase(s->accountingClasses.begin() +
                                       (c - s->accountingClasses.data()));
            return Json::object();
        }
        // Must come before the rename: the Arabic name is found by comparing the English one, and
        // "Wholesale (updated)" would match nothing.
        const Json locale = m_data->accountingClassLocale(*c);
        QString name = c->value(u"Name").toString();
        c->set(QStringLiteral("Name"), name.endsWith(QLatin1String(" (updated)"))
                                           ? name.chopped(10)
                                           : name + QStringLiteral(" (updated)"));
        return Json(Json::Object{{"accountingClass", *c}, {"locales", one(locale)}});
    }

    if (table == QLatin1String("PointOfSale")) {
        StoreData* s = storeFor(jsonIdIn(&StoreData::pointsOfSale, u"Id"));
        if (!s) return notFound();
        Json* p = pick(s->pointsOfSale, rowId, serial,
                       [](const Json& j) { return j.value(u"Id").toInt(); });
        if (!p) return notFound();
        if (deletion) {
            s->pointsOfSale.erase(s->pointsOfSale.begin() + (p - s->pointsOfSale.data()));
            return Json::object();
        }
        // A point without the field counts as active, so its first change switches it off.
        p->set(QStringLiteral("Active"), !p->value(u"Active").toBool(true));
        return Json(Json::Object{{"points", one(*p)}});
    }

    if (table == QLatin1String("StoreCurrencyMapping")) {
        // The row id of a currency mapping is its CurrencyId, in the first store.
        StoreData* s = m_data->stores.empty() ? nullptr : &m_data->stores.front();
        if (!s) return notFound();
        Json* c = pick(s->currencies, rowId, serial,
                       [](const Json& j) { return j.value(u"CurrencyId").toInt(); });
        if (!c) return notFound();
        // A rate of 1 belongs to the store's own currency and must stay. The others rise by one
        // percent, rounded to six decimals: 140 becomes 141.4.
        if (c->value(u"Rate").toDouble() != 1.0) {
            const double rate = c->value(u"Rate").toDouble() * 1.01;
            c->set(QStringLiteral("Rate"), Json::real(std::round(rate * 1e6) / 1e6));
        }
        return Json(Json::Object{{"currency", *c}});
    }

    if (table == QLatin1String("Product")) {
        StoreData* s = storeFor([&](StoreData& st) { return st.productIndex.count(*rowId) > 0; });
        if (!s) return notFound();
        ProductItem* p = nullptr;
        if (*rowId > 0) {
            // storeFor has confirmed that the index holds this id, so the brackets cannot insert
            // an entry.
            p = &s->products[s->productIndex[*rowId]];
        } else if (!s->products.empty()) {
            p = &s->products[size_t(serial) % s->products.size()];
            *rowId = p->id;
        }
        if (!p) return notFound();
        // Generated products exist only as a few choices; the editable record made here is what
        // later downloads read, so the new price shows up there.
        ProductItem::Custom& c = m_data->customize(*s, *p);
        if (!deletion) {
            const qint64 currency = c.mapping.value(u"CurrencyId").toInt();
            // The same steps that generated prices are rounded to, 50 rials or a quarter of the
            // other currencies.
            bump(c.mapping, u"Price", currency == DemoData::kCurrencyYer ? 50.0 : 0.25);
        }
        Json categories = Json::array(), links = Json::array();
        // In a link "Id" is the product's id, not one of the link's own.
        for (qint64 id : c.categoryIds) {
            links.push(Json(Json::Object{{"Id", p->id}, {"CategoryId", id}}));
            for (const Category& k : m_data->categories)
                if (k.id == id) categories.push(Json(Json::Object{{"Id", k.id}, {"Name", k.name}}));
        }
        return Json(Json::Object{{"products", one(c.product)},
                                 {"productsMappings", c.mapping},
                                 {"locales", one(m_data->productLocale(*p))},
                                 {"categories", categories},
                                 {"productsCategories", links}});
    }

    *error = QStringLiteral(
                 "Unknown table %1; known: Store, StoreEmployee, StoreCustomer, "
                 "AccountingClass, PointOfSale, StoreVendor, Warehouse, "
                 "StoreCurrencyMapping, Product")
                 .arg(table);
    return std::nullopt;
}

}  // namespace sandbox
