/*
 * Generates the sandbox's demo data from a few options: places, accounts, users, and stores with
 * their staff, customers, tills and products. Varied values come from hashing the seed with a
 * purpose number and a row id, not from a running generator, so equal options give equal rows. The
 * constructor clamps the options and fills the lists in a fixed order, since stores refer to the
 * users made before them and id counters run on from store to store. A product holds only compact
 * choices from which its JSON is built on request, until customize stores a full record that can
 * be edited.
 */
#include "DemoData.h"

#include <algorithm>
#include <cmath>

namespace sandbox {

namespace {

// Scrambles 64 bits so that neighbouring inputs, such as consecutive ids, give unrelated results.
// Unsigned overflow wraps by definition, so the result is the same on each platform. A change to a
// constant or shift changes the generated data for a given seed.
quint64 splitmix(quint64 x) {
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

struct Names {
    const char* en;
    const char* ar;
};

// Unit classes of catalogue items: sizes that fit them.
enum Unit { Weight, Volume, Count };

// The category is an id from kCategories and the unit a value of Unit. The food flag later decides
// the expiry date and the tax exemption.
struct CatalogueItem {
    const char* en;
    const char* ar;
    int category;
    int unit;
    int basePrice;  // YER for the smallest size
    bool food;
};

// A product picks its row by a hash modulo the number of rows. Adding or removing one therefore
// gives many product ids a different item under the same seed, and reordering changes what the ids
// are called.
const CatalogueItem kItems[] = {
    {"Fresh Milk", "حليب طازج", 1, Volume, 450, true},
    {"Yogurt", "زبادي", 1, Weight, 300, true},
    {"Cheddar Cheese", "جبنة شيدر", 1, Weight, 1200, true},
    {"Butter", "زبدة", 1, Weight, 900, true},
    {"Eggs", "بيض", 1, Count, 600, true},
    {"Arabic Bread", "خبز عربي", 2, Count, 200, true},
    {"Toast Bread", "خبز توست", 2, Weight, 350, true},
    {"Croissant", "كرواسون", 2, Count, 500, true},
    {"Ka'ak", "كعك", 2, Weight, 700, true},
    {"Mineral Water", "مياه معدنية", 3, Volume, 150, true},
    {"Orange Juice", "عصير برتقال", 3, Volume, 550, true},
    {"Yemeni Coffee", "بن يمني", 3, Weight, 4500, true},
    {"Black Tea", "شاي أسود", 3, Weight, 1100, true},
    {"Cola", "مشروب غازي", 3, Volume, 250, true},
    {"Basmati Rice", "أرز بسمتي", 4, Weight, 800, true},
    {"Wheat Flour", "دقيق القمح", 4, Weight, 400, true},
    {"Lentils", "عدس", 4, Weight, 600, true},
    {"Sugar", "سكر", 4, Weight, 450, true},
    {"Fava Beans", "فول", 4, Weight, 500, true},
    {"Cumin", "كمون", 5, Weight, 700, true},
    {"Cardamom", "هيل", 5, Weight, 2500, true},
    {"Black Pepper", "فلفل أسود", 5, Weight, 900, true},
    {"Salt", "ملح", 5, Weight, 100, true},
    {"Hawaij", "حوائج", 5, Weight, 800, true},
    {"Tuna", "تونة", 6, Count, 650, true},
    {"Tomato Paste", "معجون طماطم", 6, Weight, 300, true},
    {"Chickpeas", "حمص", 6, Weight, 350, true},
    {"Sweet Corn", "ذرة حلوة", 6, Weight, 400, true},
    {"Potato Chips", "رقائق البطاطس", 7, Weight, 200, true},
    {"Chocolate Bar", "لوح شوكولاتة", 7, Count, 300, true},
    {"Biscuits", "بسكويت", 7, Weight, 250, true},
    {"Dates", "تمر", 7, Weight, 1500, true},
    {"Honey", "عسل", 7, Weight, 9000, true},
    {"Dish Soap", "سائل جلي", 8, Volume, 600, false},
    {"Laundry Detergent", "مسحوق غسيل", 8, Weight, 1400, false},
    {"Bleach", "مبيض", 8, Volume, 500, false},
    {"Glass Cleaner", "منظف زجاج", 8, Volume, 700, false},
    {"Shampoo", "شامبو", 9, Volume, 1300, false},
    {"Toothpaste", "معجون أسنان", 9, Count, 800, false},
    {"Hand Soap", "صابون يدين", 9, Volume, 550, false},
    {"Tissues", "مناديل", 9, Count, 350, false},
    {"Bananas", "موز", 10, Weight, 400, true},
    {"Tomatoes", "طماطم", 10, Weight, 300, true},
    {"Potatoes", "بطاطس", 10, Weight, 250, true},
    {"Onions", "بصل", 10, Weight, 200, true},
    {"Mangoes", "مانجو", 10, Weight, 700, true},
};
constexpr int kItemCount = sizeof kItems / sizeof kItems[0];

const Names kBrands[] = {{"Zeltra", "زلترا"},  {"Al-Waha", "الواحة"}, {"Sabaa", "سبأ"},
                         {"Al-Noor", "النور"}, {"Marib", "مأرب"},     {"Al-Jannah", "الجنة"},
                         {"Qamar", "قمر"},     {"Al-Fajr", "الفجر"}};
constexpr int kBrandCount = sizeof kBrands / sizeof kBrands[0];

// The factor multiplies the item's base price and grows more slowly than the amount: 1 kg costs
// 3.4 times as much as 250 g, not 4 times.
struct Size {
    const char* en;
    const char* ar;
    double factor;
    double weightKg;
};
// Indexed by Unit and then by the product's size choice. That choice is taken modulo 4, so each
// row needs its four entries.
const Size kSizes[3][4] = {
    {{"250 g", "250 غ", 1.0, 0.25},
     {"500 g", "500 غ", 1.8, 0.5},
     {"1 kg", "1 كغ", 3.4, 1.0},
     {"5 kg", "5 كغ", 15.0, 5.0}},
    {{"330 ml", "330 مل", 1.0, 0.35},
     {"1 L", "1 لتر", 2.6, 1.05},
     {"2 L", "2 لتر", 4.8, 2.1},
     {"4 L", "4 لتر", 9.0, 4.2}},
    {{"1 pc", "1 حبة", 1.0, 0.1},
     {"6 pcs", "6 حبات", 5.5, 0.6},
     {"12 pcs", "12 حبة", 10.5, 1.2},
     {"30 pcs", "30 حبة", 25.0, 3.0}},
};

// No catalogue item belongs to category 11; productCategoryIds adds it as a second category to
// some products.
const Category kCategories[] = {
    {1, "Dairy & Eggs", "ألبان وبيض"},
    {2, "Bakery", "مخبوزات"},
    {3, "Beverages", "مشروبات"},
    {4, "Rice & Grains", "أرز وحبوب"},
    {5, "Spices & Condiments", "بهارات وتوابل"},
    {6, "Canned Food", "معلبات"},
    {7, "Snacks & Sweets", "وجبات خفيفة وحلويات"},
    {8, "Cleaning", "منظفات"},
    {9, "Personal Care", "عناية شخصية"},
    {10, "Fruits & Vegetables", "فواكه وخضروات"},
    {11, "Offers", "عروض"},
};

struct City {
    const char* name;
    qint64 stateId;
    qint64 districtId;
    double latitude;
    double longitude;
    qint64 currencyId;
};
// Store number n takes row n, wrapping round at the end. The state and district ids must exist in
// the list of generatePlaces, with the district under that state.
const City kCities[] = {
    {"Sana'a", 101, 1001, 15.3694, 44.1910, DemoData::kCurrencyYer},
    {"Aden", 102, 1006, 12.7855, 45.0187, DemoData::kCurrencyYer},
    {"Mukalla", 104, 1012, 14.5425, 49.1242, DemoData::kCurrencySar},
    {"Taiz", 103, 1009, 13.5795, 44.0209, DemoData::kCurrencyYer},
    {"Ibb", 105, 1015, 13.9667, 44.1833, DemoData::kCurrencyYer},
    {"Hudaydah", 106, 1017, 14.7978, 42.9545, DemoData::kCurrencyYer},
    {"Riyadh", 107, 1019, 24.7136, 46.6753, DemoData::kCurrencySar},
    {"Jeddah", 108, 1021, 21.4858, 39.1925, DemoData::kCurrencySar},
};
constexpr int kCityCount = sizeof kCities / sizeof kCities[0];

const char* kFirstNames[] = {"Ahmed", "Mohammed", "Ali",    "Fatima", "Aisha",    "Khaled",
                             "Omar",  "Salem",    "Huda",   "Mariam", "Abdullah", "Nabil",
                             "Saleh", "Amal",     "Yousef", "Sara",   "Hamza",    "Layla"};
const char* kFamilyNames[] = {"Al-Saqqaf",  "Ba-Wazir",    "Al-Hadrami", "Al-Eryani", "Al-Ahmar",
                              "Al-Maqtari", "Bin Shamlan", "Al-Kaf",     "Al-Attas",  "Al-Shami",
                              "Noman",      "Al-Absi",     "Ba-Haj",     "Al-Zubairi"};
const char* kVendorNames[] = {"Sabaa Trading Co.",         "Al-Waha Food Imports",
                              "Marib Distribution",        "Aden Port Supplies",
                              "Al-Noor Cleaning Supplies", "Qamar Beverages",
                              "Hadramaut Grain Traders",   "Red Sea Fisheries"};
const Names kAccountingClasses[] = {{"Main branch", "الفرع الرئيسي"},
                                    {"Online sales", "المبيعات الإلكترونية"},
                                    {"Wholesale", "البيع بالجملة"}};

// Takes the array by reference, so the length comes from its type and a plain pointer does not
// compile.
template <typename T, size_t N>
constexpr int count(const T (&)[N]) {
    return int(N);
}

QString twoDigits(int v) {
    return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
}

double roundTo(double v, double step) {
    return std::round(v / step) * step;
}

}  // namespace

// Negative counts are raised to zero before generate runs, because the product count is converted
// to an unsigned size there and would become enormous. Zero is a valid count and gives an empty
// list; a page needs at least one row.
DemoData::DemoData(const DataOptions& options) : m_options(options) {
    m_options.stores = std::max(0, m_options.stores);
    m_options.products = std::max(0, m_options.products);
    m_options.customers = std::max(0, m_options.customers);
    m_options.pageSize = std::max(1, m_options.pageSize);
    generate();
}

// Has no state: the same three numbers give the same result at any time and in any order of calls.
// The first one separates the purposes, such as 50 for customers' first names and 60 for product
// choices. A new use needs a number of its own, or its values will move in step with those of the
// old one.
quint64 DemoData::rand(quint64 a, quint64 b, quint64 c) const {
    return splitmix(splitmix(splitmix(m_options.seed ^ 0x5a17ULL) ^ a) ^ (b * 0x100000001b3ULL) ^
                    (c << 17));
}

// Derives a stable GUID from a kind and an id. Two hashes supply the 16 bytes, high byte first.
// Records that must share a GUID, such as a party's base object and its detail, get it by passing
// the same kind and id.
QString DemoData::guid(quint64 kind, qint64 id) const {
    const quint64 hi = rand(kind, quint64(id), 1);
    const quint64 lo = rand(kind, quint64(id), 2);
    unsigned char b[16];
    for (int i = 0; i < 8; ++i) {
        b[i] = static_cast<unsigned char>(hi >> (56 - 8 * i));
        b[8 + i] = static_cast<unsigned char>(lo >> (56 - 8 * i));
    }
    // Marks the bytes as a version 4 GUID of the standard variant, the form of a random one: 0xab
    // becomes 0x4b here, and 0xff becomes 0xbf in the byte below.
    b[6] = static_cast<unsigned char>((b[6] & 0x0f) | 0x40);
    b[8] = static_cast<unsigned char>((b[8] & 0x3f) | 0x80);
    static const char hex[] = "0123456789abcdef";
    QString out;
    out.reserve(36);
    for (int i = 0; i < 16; ++i) {
        // Dashes before bytes 4, 6, 8 and 10 give the groups 8-4-4-4-12: 32 digits and 4 dashes,
        // the 36 reserved above.
        if (i == 4 || i == 6 || i == 8 || i == 10) out.append(QLatin1Char('-'));
        out.append(QLatin1Char(hex[b[i] >> 4]));
        out.append(QLatin1Char(hex[b[i] & 15]));
    }
    return out;
}

// The pointer leads into the vector of stores and is valid only until that vector grows or the
// data is replaced. An unknown id gives null.
StoreData* DemoData::store(qint64 id) {
    for (auto& s : stores)
        if (s.id == id) return &s;
    return nullptr;
}

const StoreData* DemoData::store(qint64 id) const {
    for (const auto& s : stores)
        if (s.id == id) return &s;
    return nullptr;
}

// Ignores case and blanks around the given text, so typed input matches. The stored email is not
// trimmed.
UserAccount* DemoData::userByEmail(const QString& email) {
    for (auto& u : users)
        if (u.email.compare(email.trimmed(), Qt::CaseInsensitive) == 0) return &u;
    return nullptr;
}

UserAccount* DemoData::userById(qint64 id) {
    for (auto& u : users)
        if (u.id == id) return &u;
    return nullptr;
}

// Goes by the list of stores, not by the user's own storeId, which names a single one.
bool DemoData::userHasStore(const UserAccount& user, qint64 storeId) const {
    return std::find(user.storeIds.begin(), user.storeIds.end(), storeId) != user.storeIds.end();
}

QString DemoData::currencyCode(qint64 currencyId) {
    switch (currencyId) {
        case kCurrencyYer:
            return QStringLiteral("YER");
        case kCurrencySar:
            return QStringLiteral("SAR");
        case kCurrencyUsd:
            return QStringLiteral("USD");
    }
    // "XXX" is the ISO 4217 code for no currency, so an unknown id still gives a well-formed code.
    return QStringLiteral("XXX");
}

// Converts by way of the Yemeni rial. With the riyal as the store's currency a dollar is 530 /
// 140, rounded to 3.785714, and the store's own currency gives exactly 1. An id not listed counts
// as one rial.
double DemoData::currencyRate(qint64 storeCurrency, qint64 currency) const {
    // Value of one unit of `currency` in the store's currency.
    auto inYer = [](qint64 c) {
        switch (c) {
            case kCurrencySar:
                return 140.0;
            case kCurrencyUsd:
                return 530.0;
            default:
                return 1.0;
        }
    };
    return std::round(inYer(currency) / inYer(storeCurrency) * 1e6) / 1e6;
}

Json DemoData::localeJson(qint64 id, qint64 entityId, const QString& group, const QString& key,
                          const QString& value) const {
    return Json(Json::Object{{"Id", id},
                             {"EntityId", entityId},
                             {"LanguageId", kArabic},
                             {"LocaleKeyGroup", group},
                             {"LocaleKey", key},
                             {"LocaleValue", value}});
}

// Finds the Arabic name by comparing the English one with the built-in list. A class that was
// renamed or added matches nothing and keeps its own name as the Arabic text.
Json DemoData::accountingClassLocale(const Json& accountingClass) const {
    const qint64 id = accountingClass.value(u"Id").toInt();
    const QString name = accountingClass.value(u"Name").toString();
    QString arabic = name;
    for (const auto& n : kAccountingClasses)
        if (name == QString::fromUtf8(n.en)) arabic = QString::fromUtf8(n.ar);
    // The offset sets these locale ids apart from those of accounts, which start from 400000, and
    // of products, which start from 1000000000.
    return localeJson(300000 + id, id, QStringLiteral("AccountingClass"), QStringLiteral("Name"),
                      arabic);
}

// Builds the record shared by stores, warehouses and persons. Its GUID uses kind 1 with the id, as
// their detail records do, so the two halves carry the same one. An address id of zero or less
// becomes null, and the shipping address is null in each case.
Json DemoData::baseObject(qint64 id, std::optional<qint64> storeId, const QString& name, int kind,
                          qint64 addressId) const {
    return Json(Json::Object{{"ObjectGuid", guid(1, id)},
                             {"Id", id},
                             {"StoreId", Json::optionalInt(storeId)},
                             {"Name", name},
                             {"AddressId", addressId > 0 ? Json(addressId) : Json()},
                             {"Active", true},
                             {"BillingAddressId", addressId > 0 ? Json(addressId) : Json()},
                             {"ShippingAddressId", Json()},
                             {"BaseObjectTypeId", kind},
                             {"TransferStatusId", 2}});
}

// Creates the person or overwrites the one with this id, email included; addEmployee therefore
// checks first whether it exists. The address id follows from the person's: 205 gets 2051.
Person& DemoData::addPerson(qint64 id, int kind, const QString& name,
                            std::optional<qint64> storeId) {
    Person& p = people[id];
    p.id = id;
    p.kind = kind;
    p.baseObject = baseObject(id, storeId, name, kind, id * 10 + 1);
    // Lower case, with spaces turned into dots and apostrophes and hyphens dropped: "Ba-Haj" gives
    // "bahaj". The id that follows in the email keeps people of the same name apart.
    QString handle = name.toLower();
    handle.remove(QLatin1Char('\'')).replace(QLatin1Char(' '), QLatin1Char('.'));
    handle.remove(QLatin1Char('-'));
    p.email = QStringLiteral("%1.%2@mail.test").arg(handle).arg(id);
    // Nine digits: 77 and a hash remainder padded to seven, so 4512 gives 770004512.
    p.phone = QStringLiteral("77%1").arg(rand(90, quint64(id)) % 10000000, 7, 10, QLatin1Char('0'));
    const City& city = kCities[rand(91, quint64(id)) % kCityCount];
    p.city = QString::fromUtf8(city.name);
    p.address1 = QStringLiteral("Street %1, %2").arg(rand(92, quint64(id)) % 60 + 1).arg(p.city);
    p.description = kind == 1 ? QStringLiteral("Supplier") : QStringLiteral("Customer");
    return p;
}

// Runs the steps in the order in which they need each other: users before stores, because the
// first store employs them and each store names the first user as responsible. The unattached
// people come last and continue the same id counter.
void DemoData::generate() {
    generatePlaces();
    generateReference();
    // Leaves room for the fixed ids below: users have 10 to 12 and stores count up from 100. Five
    // stores start the counter at 200, and 150 stores, which end at 249, start it at 250.
    m_nextBaseObjectId = std::max<qint64>(200, 100 + m_options.stores);
    generateUsers();
    for (int i = 0; i < m_options.stores; ++i) generateStore(i);

    // People known to the server but not yet in any store, for search and registration.
    for (int i = 0; i < 12; ++i) {
        const qint64 id = m_nextBaseObjectId++;
        // Eight persons and then four suppliers. The multipliers 5 and 3 share no factor with the
        // 18 first and 14 family names, so no name comes twice among the eight.
        if (i < 8) {
            const QString name = QStringLiteral("%1 %2").arg(
                QString::fromLatin1(kFirstNames[(i * 5 + 3) % count(kFirstNames)]),
                QString::fromLatin1(kFamilyNames[(i * 3 + 7) % count(kFamilyNames)]));
            addPerson(id, 100, name, std::nullopt);
        } else {
            addPerson(id, 1, QString::fromLatin1(kVendorNames[(i + 2) % count(kVendorNames)]),
                      std::nullopt);
        }
    }

    // Puts m_nextId above the ids counted out so far. It starts at 1000001 as long as the other
    // counters are below a million; a counter at 1200000 moves the base to ten million and the
    // start to 10000001.
    qint64 maxId = std::max(
        {m_nextBaseObjectId, m_nextProductId, m_nextPosId, m_nextAccountingClassId, qint64(2000)});
    qint64 base = 1000000;
    while (base <= maxId) base *= 10;
    m_nextId = base + 1;
}

void DemoData::generatePlaces() {
    // Each row has an id, two names, the id of its parent and a level: 0 for a country, 1 for a
    // state, 2 for a district. Parents stand before their children. The ids of the cities above
    // and the country test in generateStore depend on these numbers.
    const Place list[] = {
        {1, "Yemen", "اليمن", std::nullopt, 0},
        {2, "Saudi Arabia", "المملكة العربية السعودية", std::nullopt, 0},
        {101, "Amanat Al Asimah", "أمانة العاصمة", 1, 1},
        {102, "Aden", "عدن", 1, 1},
        {103, "Taiz", "تعز", 1, 1},
        {104, "Hadramaut", "حضرموت", 1, 1},
        {105, "Ibb", "إب", 1, 1},
        {106, "Al Hudaydah", "الحديدة", 1, 1},
        {107, "Riyadh Region", "منطقة الرياض", 2, 1},
        {108, "Makkah Region", "منطقة مكة المكرمة", 2, 1},
        {109, "Eastern Province", "المنطقة الشرقية", 2, 1},
        {1001, "At Tahrir", "التحرير", 101, 2},
        {1002, "Shu'aub", "شعوب", 101, 2},
        {1003, "As Sabeen", "السبعين", 101, 2},
        {1004, "Ma'ain", "معين", 101, 2},
        {1005, "Crater", "كريتر", 102, 2},
        {1006, "Al Mualla", "المعلا", 102, 2},
        {1007, "Khor Maksar", "خور مكسر", 102, 2},
        {1008, "Al Mansoura", "المنصورة", 102, 2},
        {1009, "Al Qahirah", "القاهرة", 103, 2},
        {1010, "Al Mudhaffar", "المظفر", 103, 2},
        {1011, "Salh", "صالة", 103, 2},
        {1012, "Al Mukalla", "المكلا", 104, 2},
        {1013, "Seiyun", "سيئون", 104, 2},
        {1014, "Tarim", "تريم", 104, 2},
        {1015, "Ibb City", "مدينة إب", 105, 2},
        {1016, "Jiblah", "جبلة", 105, 2},
        {1017, "Al Hawak", "الحوك", 106, 2},
        {1018, "Al Mina", "الميناء", 106, 2},
        {1019, "Al Olaya", "العليا", 107, 2},
        {1020, "Al Malaz", "الملز", 107, 2},
        {1021, "Jeddah", "جدة", 108, 2},
        {1022, "Makkah", "مكة", 108, 2},
        {1023, "Dammam", "الدمام", 109, 2},
        {1024, "Al Khobar", "الخبر", 109, 2},
    };
    places.assign(std::begin(list), std::end(list));
}

void DemoData::generateReference() {
    const struct {
        const char* name;
        int order;
    } sectorList[] = {{"Grocery", 1},     {"Supermarket", 2}, {"Pharmacy", 3},
                      {"Electronics", 4}, {"Clothing", 5},    {"Restaurant", 6}};
    qint64 sectorId = 1;
    for (const auto& s : sectorList)
        sectors.push_back(
            Json(Json::Object{{"Id", sectorId++}, {"Name", s.name}, {"DisplayOrder", s.order}}));

    roles = {
        Json(Json::Object{{"Id", 1}, {"Name", "Administrators"}, {"SystemName", "Administrators"}}),
        Json(Json::Object{{"Id", 2}, {"Name", "Cashiers"}, {"SystemName", "Cashiers"}}),
        Json(Json::Object{{"Id", 3}, {"Name", "Registered"}, {"SystemName", "Registered"}})};

    const struct {
        const char* name;
        const char* systemName;
        const char* category;
        bool cashier;
    } permissions[] = {
        {"Access customers", "AccessCustomers", "My Store", false},
        {"Access employees", "AccessEmployees", "My Store", false},
        {"Access points of sale", "AccessPointOfSale", "My Store", true},
        {"Access products", "AccessProducts", "My Store", true},
        {"Access suppliers", "AccessSuppliers", "My Store", false},
        {"Access warehouses", "AccessWarehouses", "My Store", false},
        {"Admin area. Manage Customers", "ManageCustomers", "Customers", false},
        {"Manage employees", "ManageEmployees", "My Store", false},
        {"Manage points of sales", "ManagePointOfSale", "My Store", false},
        {"Admin area. Manage Products", "ManageProducts", "Catalog", false},
        {"Manage store", "ManageStore", "My Store", false},
        {"Manage suppliers", "ManageSuppliers", "My Store", false},
        {"Manage warehouses", "ManageWarehouses", "My Store", false},
    };
    // Role 1 gets the whole list and role 2 only the rows marked for cashiers. Role 3 gets no
    // records.
    for (int role : {1, 2}) {
        qint64 id = 1;
        for (const auto& p : permissions) {
            if (role == 1 || p.cashier)
                permissionRecords.push_back(Json(Json::Object{{"Id", id},
                                                              {"RoleId", role},
                                                              {"Name", p.name},
                                                              {"SystemName", p.systemName},
                                                              {"Category", p.category}}));
            // Advances for skipped rows too, so a permission has the same id under both roles:
            // "Access points of sale" is 3 for each.
            ++id;
        }
    }

    // The account tree, parents before children; a parent of 0 means a top-level account and is
    // written as null. Accounts with children allow the sub-account types "1,2", those without
    // have an empty text.
    const struct {
        int id;
        const char* name;
        const char* ar;
        int parent;
        int level;
        int category;
        const char* allowed;
        int classification;
    } chart[] = {
        {1, "Assets", "الأصول", 0, 1, 1, "1,2", 1},
        {11, "Current assets", "الأصول المتداولة", 1, 2, 1, "1,2", 1},
        {1101, "Cash on hand", "النقدية في الصندوق", 11, 3, 1, "", 1},
        {1102, "Banks", "البنوك", 11, 3, 1, "", 1},
        {1103, "Customers", "العملاء", 11, 3, 1, "", 1},
        {1104, "Inventory", "المخزون", 11, 3, 1, "", 1},
        {2, "Liabilities", "الخصوم", 0, 1, 2, "1,2", 1},
        {21, "Current liabilities", "الخصوم المتداولة", 2, 2, 2, "1,2", 1},
        {2101, "Suppliers", "الموردون", 21, 3, 2, "", 1},
        {3, "Equity", "حقوق الملكية", 0, 1, 3, "1,2", 1},
        {31, "Capital", "رأس المال", 3, 2, 3, "", 1},
        {4, "Revenue", "الإيرادات", 0, 1, 4, "1,2", 2},
        {41, "Sales", "المبيعات", 4, 2, 4, "", 2},
        {5, "Expenses", "المصروفات", 0, 1, 5, "1,2", 2},
        {51, "Cost of goods sold", "تكلفة البضاعة المباعة", 5, 2, 5, "", 2},
        {52, "Salaries", "الرواتب", 5, 2, 5, "", 2},
    };
    for (const auto& a : chart) {
        // The id is written as a real number while ParentId is an integer, so the two have to be
        // matched by value and not by their JSON text. The code is the same number as text.
        accounts.push_back(Json(Json::Object{{"Id", Json::real(a.id)},
                                             {"Name", a.name},
                                             {"Code", QString::number(a.id)},
                                             {"ParentId", a.parent ? Json(a.parent) : Json()},
                                             {"AccountLevelId", a.level},
                                             {"CategoryId", a.category},
                                             {"AllowedSubAccountsTypes", a.allowed},
                                             {"FinancialClassificationId", a.classification}}));
        accountLocales.push_back(localeJson(400000 + a.id, a.id, QStringLiteral("Account"),
                                            QStringLiteral("Name"), QString::fromUtf8(a.ar)));
    }

    categories.assign(std::begin(kCategories), std::end(kCategories));
}

void DemoData::generateUsers() {
    // The stores do not exist yet, so their ids are worked out here and must follow the same rule
    // as in generateStore, 100 plus the index. Without stores the value is 0, which the code below
    // reads as "no store".
    const qint64 firstStore = m_options.stores > 0 ? 100 : 0;
    std::vector<qint64> all;
    for (int i = 0; i < m_options.stores; ++i) all.push_back(100 + i);

    // Hashed from the seed and the user's id and padded to 16 hex digits, so a reset with the same
    // seed gives the user the same value again.
    auto secret = [this](qint64 id) {
        return QStringLiteral("us-%1").arg(rand(70, quint64(id)), 16, 16, QLatin1Char('0'));
    };
    // The members are filled by position, so a field added in the middle of UserAccount shifts the
    // values of all three users. The owner gets each store, the cashier only the first, the guest
    // none.
    UserAccount owner{1,
                      501,
                      kEntityId,
                      10,
                      firstStore,
                      QStringLiteral("Owner Demo"),
                      QStringLiteral("owner@zeltra.test"),
                      QStringLiteral("owner123"),
                      secret(1),
                      1,
                      all};
    UserAccount cashier{2,
                        502,
                        kEntityId,
                        11,
                        firstStore,
                        QStringLiteral("Cashier Demo"),
                        QStringLiteral("cashier@zeltra.test"),
                        QStringLiteral("cashier123"),
                        secret(2),
                        2,
                        firstStore ? std::vector<qint64>{firstStore} : std::vector<qint64>{}};
    UserAccount guest{3,
                      503,
                      kEntityId,
                      12,
                      0,
                      QStringLiteral("Guest Demo"),
                      QStringLiteral("guest@zeltra.test"),
                      QStringLiteral("guest123"),
                      secret(3),
                      3,
                      {}};
    users = {owner, cashier, guest};
    for (const auto& u : users) {
        Person& p = addPerson(u.baseObjectId, 100, u.name,
                              u.storeId ? std::optional(u.storeId) : std::nullopt);
        // Replaces the generated email with the login one, so that both records of the user agree.
        p.email = u.email;
    }
}

// Builds one store in a local record and moves it into the list when complete. Parts that are
// referred to come first: warehouses and accounting classes before the employees and tills that
// name them, and the tills before the store's own record, which names a default one.
void DemoData::generateStore(int index) {
    StoreData s;
    s.id = 100 + index;
    const City& city = kCities[index % kCityCount];
    const QString cityName = QString::fromUtf8(city.name);
    // Beyond the eight cities the names would repeat, so a number is added: index 8 is back at the
    // first city and gets "#9".
    const QString storeName =
        index < kCityCount ? QStringLiteral("Zeltra Market %1").arg(cityName)
                           : QStringLiteral("Zeltra Market %1 #%2").arg(cityName).arg(index + 1);
    const qint64 currency = city.currencyId;
    // Shifts the coordinates by 0.01 degrees for each full round through the cities, so stores in
    // the same city do not lie on one point: index 8 gets 0.01, index 16 gets 0.02.
    const double jitter = index < kCityCount ? 0.0 : 0.01 * (index / kCityCount);

    s.baseObject = baseObject(s.id, s.id, storeName, 1, 0);

    // Warehouses: Id, BaseObjectId and the base object's Id are one number, because an
    // accepted upload hands one id to both the warehouse and its base object.
    const QString warehouseNames[] = {QStringLiteral("%1 Main Warehouse").arg(cityName),
                                      QStringLiteral("%1 Back Store").arg(cityName)};
    for (const QString& name : warehouseNames) {
        const qint64 id = m_nextBaseObjectId++;
        Party w;
        w.baseObject = baseObject(id, s.id, name, 10, 0);
        w.detail = Json(Json::Object{{"ObjectGuid", guid(1, id)},
                                     {"Id", id},
                                     {"BaseObjectId", id},
                                     {"StoreId", s.id},
                                     {"ResponsibleBaseObjectId", Json()}});
        s.warehouses.push_back(std::move(w));
    }

    // The English names must stay as they are in the table, since accountingClassLocale recognises
    // the classes by them.
    for (const auto& n : kAccountingClasses) {
        s.accountingClasses.push_back(Json(
            Json::Object{{"Id", m_nextAccountingClassId++}, {"Name", n.en}, {"StoreId", s.id}}));
    }

    // Employees: the demo users work in the first store.
    auto addEmployee = [&](qint64 id, const QString& name, const QString& position, double salary,
                           int prefix) {
        // The demo users already exist as persons, and adding them again would replace their login
        // email with a generated one.
        if (!people.count(id)) addPerson(id, 100, name, s.id);
        Party e;
        e.baseObject = people[id].baseObject;
        // The hire date falls between 2018 and 2023, and the day stops at 28 so that it exists in
        // every month.
        e.detail = Json(
            Json::Object{{"ObjectGuid", guid(1, id)},
                         {"MobileInvoicePrefix", prefix},
                         {"NotifyLowBalance", true},
                         {"LowBalance", Json::real(5000.0)},
                         {"CashBalance", Json::real(0.0)},
                         {"AdvanceBalance", Json::real(0.0)},
                         {"Deleted", false},
                         {"StoreId", s.id},
                         {"BaseObjectId", id},
                         {"Salary", Json::real(salary)},
                         {"CurrencyId", currency},
                         {"Position", position},
                         {"HireDate", QStringLiteral("20%1-%2-%3T00:00:00")
                                          .arg(twoDigits(18 + int(rand(30, quint64(id)) % 6)),
                                               twoDigits(1 + int(rand(31, quint64(id)) % 12)),
                                               twoDigits(1 + int(rand(32, quint64(id)) % 28)))},
                         {"IsActive", true},
                         {"Notes", Json()},
                         {"AccountingClassId", s.accountingClasses.front().value(u"Id")},
                         {"EmploymentTypeId", 2},
                         {"HoursTypeId", 1},
                         {"HoursCount", Json::real(8.0)},
                         {"CustomizeAccessList", false},
                         {"ShiftId", Json()},
                         {"PreventEmployeeOutShift", false}});
        s.employees.push_back(std::move(e));
    };
    // Numbers the employees within a store, so that no two of them share an invoice prefix. In the
    // first store the owner and the cashier take 1 and 2, and the next two employees 3 and 4.
    int prefix = 1;
    if (index == 0) {
        for (const auto& u : users) {
            if (u.storeId != s.id) continue;
            addEmployee(u.baseObjectId, u.name,
                        u.roleId == 1 ? QStringLiteral("Owner") : QStringLiteral("Cashier"),
                        u.roleId == 1 ? 0.0 : 120000.0, prefix++);
        }
    }
    // These two exist in each store, which guarantees that the list of employees is not empty when
    // its first entry is used below.
    for (int i = 0; i < 2; ++i) {
        const qint64 id = m_nextBaseObjectId++;
        const QString name = QStringLiteral("%1 %2").arg(
            QString::fromLatin1(kFirstNames[rand(40, quint64(id)) % count(kFirstNames)]),
            QString::fromLatin1(kFamilyNames[rand(41, quint64(id)) % count(kFamilyNames)]));
        addEmployee(id, name, i == 0 ? QStringLiteral("Store keeper") : QStringLiteral("Cashier"),
                    roundTo(90000.0 + double(rand(42, quint64(id)) % 60000), 1000.0), prefix++);
    }
    // Filled in only now, because the warehouses were made before the employees. The first
    // employee is the owner in the first store and the store keeper in the others.
    s.warehouses.front().detail.set(QStringLiteral("ResponsibleBaseObjectId"),
                                    s.employees.front().baseObject.value(u"Id"));

    // Customers; the first store has the cash customers 2 and 3, for which the
    // point of sale does not ask the balance.
    for (int i = 0; i < m_options.customers; ++i) {
        qint64 id;
        QString name;
        // Ids 2 and 3 are fixed, and other code relies on them: the first store's tills name
        // customer 2 as the current one, and realisticChange steps over both when it picks a
        // customer. The rest take ids from the shared counter.
        if (index == 0 && i < 2) {
            id = 2 + i;
            name = i == 0 ? QStringLiteral("Cash Customer") : QStringLiteral("Walk-in Customer");
        } else {
            id = m_nextBaseObjectId++;
            name = QStringLiteral("%1 %2").arg(
                QString::fromLatin1(kFirstNames[rand(50, quint64(id)) % count(kFirstNames)]),
                QString::fromLatin1(kFamilyNames[rand(51, quint64(id)) % count(kFamilyNames)]));
        }
        addPerson(id, 100, name, s.id);
        Party c;
        c.baseObject = people[id].baseObject;
        // Cash customers get no credit. The others get a limit between 0 and 200000 in steps of
        // 5000: a remainder of 123456 becomes 125000. Each fourth customer carries a note.
        c.detail = Json(Json::Object{
            {"ObjectGuid", guid(1, id)},
            {"Deleted", false},
            {"StoreId", s.id},
            {"CustomerId", id},
            {"CurrencyId", currency},
            {"MaxCreditLimit",
             Json::real(id <= 3 ? 0.0 : roundTo(double(rand(52, quint64(id)) % 200000), 5000.0))},
            {"IsActive", true},
            {"Notes", i % 4 == 3 ? QStringLiteral("Prefers delivery in the evening") : QString()}});
        s.customers.push_back(std::move(c));
    }

    for (int i = 0; i < 3; ++i) {
        const qint64 id = m_nextBaseObjectId++;
        // Takes three names in a row and moves on by three per store, wrapping at eight: store 0
        // gets names 0 to 2, store 2 gets 6, 7 and 0. The same name in two stores still means two
        // persons with different ids.
        addPerson(id, 1, QString::fromLatin1(kVendorNames[(index * 3 + i) % count(kVendorNames)]),
                  s.id);
        Party v;
        v.baseObject = people[id].baseObject;
        // The third vendor deals in dollars whatever the store's currency is, so each store has a
        // supplier priced in dollars. The debit limits are 500000, 1000000 and 1500000.
        v.detail = Json(Json::Object{{"ObjectGuid", guid(1, id)},
                                     {"Deleted", false},
                                     {"StoreId", s.id},
                                     {"VendorId", id},
                                     {"CurrencyId", i == 2 ? kCurrencyUsd : currency},
                                     {"MaxDebitLimit", Json::real(500000.0 * (i + 1))},
                                     {"IsActive", true},
                                     {"Notes", QString()}});
        s.vendors.push_back(std::move(v));
    }

    for (int i = 0; i < 2; ++i) {
        const qint64 id = m_nextPosId++;
        // Each till has a warehouse of its own. The index is not checked, so more tills need as
        // many warehouses above.
        const Party& w = s.warehouses[size_t(i)];
        // The two tills differ in one setting: only the second may sell from other warehouses. The
        // current customer is set only where customer 2 was generated, that is in the first store
        // when the customer count is above zero.
        s.pointsOfSale.push_back(Json(Json::Object{
            {"ObjectGuid", guid(2, id)},
            {"Id", id},
            {"Name", QStringLiteral("%1 Till %2").arg(cityName).arg(i + 1)},
            {"StoreId", s.id},
            {"WarehouseId", w.id()},
            {"WarehouseBaseObjectId", w.id()},
            {"AccountingClassId", s.accountingClasses.front().value(u"Id")},
            {"CanSellFromOtherWarehouses", i == 1},
            {"CurrentCustomerId", index == 0 && m_options.customers > 0 ? Json(2) : Json()},
            {"Deleted", false},
            {"Active", true},
            {"TransferStatusId", 2}}));
    }

    // The store's own currency is listed as well, with rate 1; realisticChange recognises it by
    // that value and leaves it unchanged.
    for (qint64 c : {kCurrencyYer, kCurrencySar, kCurrencyUsd}) {
        s.currencies.push_back(Json(Json::Object{{"StoreId", s.id},
                                                 {"CurrencyId", c},
                                                 {"CurrencyCode", currencyCode(c)},
                                                 {"Rate", Json::real(currencyRate(currency, c))}}));
    }

    // Some settings depend on the index, so that the stores show different cases: promotions are
    // on only in the first and shipping is allowed only in the second. The country follows from
    // the state id, 107 and above being Saudi Arabia, so a new state must be numbered to suit.
    s.store = Json(Json::Object{
        {"ObjectGuid", guid(1, s.id)},
        {"Id", s.id},
        {"CategoryId", index % 3 == 2 ? 1 : 2},
        {"CurrencyId", currency},
        {"ReportsCurrencyId", kCurrencyUsd},
        {"AcceptingOrders", true},
        {"RequiredApprovalForMovingWarehouseItems", index % 2 == 1},
        {"AllowAddingCategories", true},
        {"MaxCategoriesAllowed", 50},
        {"MaxSellPointsAllowed", 5},
        {"MaxCustomProductAllowed", 100000},
        {"AllowPromotions", index == 0},
        {"AllowShowCustomers", true},
        {"ResponsibleBaseEntityObjectId", users.front().userId},
        {"DisplayedNameOnBill", true},
        {"AvailableInCountryRegionIds", index == 0 ? Json(QStringLiteral("1")) : Json()},
        {"AvailableInStateProvinceIds", index == 0 ? Json(QStringLiteral("101,102")) : Json()},
        {"CountryId", city.stateId >= 107 ? 2 : 1},
        {"StateProvinceId", city.stateId},
        {"DistrictId", city.districtId},
        {"Latitude", Json::real(city.latitude + jitter)},
        {"Longitude", Json::real(city.longitude + jitter)},
        {"DefaultPointOfSaleIdForOnlineOrdersId", s.pointsOfSale.front().value(u"Id")},
        {"StoreSellingTypeId", 1},
        {"AllowSalesInDebit", true},
        {"InvoiceType", 1},
        {"ShowSaller", true},
        {"ShowTax", true},
        {"ShowProductIndex", false},
        {"ShowQRCode", true},
        {"ShowOrderId", true},
        {"ShowPrice", true},
        {"ShowFirstName", true},
        {"ShowLastName", true},
        {"ShowCustomerEmail", false},
        {"ShowFaxNumber", false},
        {"AllowEditExchangeRate", index == 0},
        {"AllowShipping", index == 1}});

    // Products: disjoint per store, since a product's mapping shares its ObjectGuid.
    s.products.resize(size_t(m_options.products));
    for (int i = 0; i < m_options.products; ++i) {
        ProductItem& p = s.products[size_t(i)];
        p.id = m_nextProductId++;
        // One hash supplies several choices, each read from a different group of bits, so that the
        // item, the brand, the size and the price do not move together.
        const quint64 h = rand(60, quint64(p.id));
        p.item = quint16(h % kItemCount);
        p.brand = quint8((h >> 16) % kBrandCount);
        p.size = quint8((h >> 24) % 4);
        // Gaps at fixed ids: each eighth product has no picture, and each tenth is priced in
        // dollars instead of the store's currency.
        p.picture = p.id % 8 != 0;
        p.currencyId = quint8(p.id % 10 == 0 ? kCurrencyUsd : currency);
        const CatalogueItem& item = kItems[p.item];
        // Base price times size factor times a variation from 0.85 to 1.147. Rice at 800 in the 1
        // kg size, with a remainder of 50, gives 800 * 3.4 * 1.0 = 2720, rounded to 2700 below.
        double yer = item.basePrice * kSizes[item.unit][p.size].factor *
                     (0.85 + 0.3 * double((h >> 32) % 100) / 100.0);
        yer = std::max(50.0, roundTo(yer, 50.0));
        // Other currencies are converted from the rounded rial price and rounded to quarters, with
        // a quarter as the least: 2700 rials are 19.29 riyals, so 19.25.
        p.price =
            p.currencyId == kCurrencyYer
                ? yer
                : std::max(0.25, roundTo(yer / currencyRate(kCurrencyYer, p.currencyId), 0.25));
        const quint64 q = rand(61, quint64(p.id));
        // About one product in ten is out of stock, so that case occurs too. The others have 1 to
        // 60, and goods sold by weight may have a half on top: a hash ending in a remainder of 33
        // for 60 gives 34.5.
        if (q % 10 == 0) {
            p.quantity[0] = 0.0f;
        } else {
            p.quantity[0] = float(q % 60 + 1) + (item.unit == Weight && q % 3 == 0 ? 0.5f : 0.0f);
        }
        // Only ids divisible by three get a second quantity, from 0 to 24, so it can be zero here
        // as well.
        if (p.id % 3 == 0) p.quantity[1] = float((q >> 20) % 25);
        // Stores a position, not a pointer, which stays valid when the store is moved into the
        // list. Removing or reordering products would make the index wrong.
        s.productIndex[p.id] = size_t(i);
    }

    stores.push_back(std::move(s));
}

// Reads only the generated choices, even for a customized product, whose edited name is in its
// stored JSON.
QString DemoData::productName(const ProductItem& p) const {
    const CatalogueItem& item = kItems[p.item];
    return QStringLiteral("%1 %2 %3")
        .arg(QString::fromUtf8(kBrands[p.brand].en), QString::fromUtf8(item.en),
             QString::fromUtf8(kSizes[item.unit][p.size].en));
}

// A stored Arabic name wins, but an empty one falls back to the generated name, so the locale
// record has a text.
QString DemoData::productArabicName(const ProductItem& p) const {
    if (p.custom && !p.custom->arabicName.isEmpty()) return p.custom->arabicName;
    const CatalogueItem& item = kItems[p.item];
    return QStringLiteral("%1 %2 %3")
        .arg(QString::fromUtf8(item.ar), QString::fromUtf8(kBrands[p.brand].ar),
             QString::fromUtf8(kSizes[item.unit][p.size].ar));
}

// Kind 3 is the one productJson and mappingJson use, so the result agrees with both records. A
// customized product may carry another GUID, which is then read from its record.
QString DemoData::productGuid(const ProductItem& p) const {
    if (p.custom) return p.custom->product.value(u"ObjectGuid").toString();
    return guid(3, p.id);
}

std::vector<qint64> DemoData::productCategoryIds(const ProductItem& p) const {
    if (p.custom) return p.custom->categoryIds;
    std::vector<qint64> ids{kItems[p.item].category};
    if (p.id % 9 == 0) ids.push_back(11);  // "Offers"
    return ids;
}

Json DemoData::productLocale(const ProductItem& p) const {
    return localeJson(1000000000 + p.id, p.id, QStringLiteral("Product"), QStringLiteral("Name"),
                      productArabicName(p));
}

// A customized product returns its stored record; otherwise the JSON is built anew on each call
// from the choices, which gives the same result each time.
Json DemoData::productJson(const StoreData&, const ProductItem& p) const {
    if (p.custom) return p.custom->product;
    const CatalogueItem& item = kItems[p.item];
    const Size& size = kSizes[item.unit][p.size];
    // EAN-13 with its check digit.
    QString code = QStringLiteral("629%1").arg(p.id % 1000000000, 9, 10, QLatin1Char('0'));
    int sum = 0;
    // Weights 1 and 3 alternate from the left. Id 42 gives 629000000042, whose weighted sum is 31,
    // so the check digit is 9. The outer remainder turns 10 into 0 when the sum is a multiple of
    // ten.
    for (int i = 0; i < 12; ++i) sum += (code[i].unicode() - '0') * (i % 2 ? 3 : 1);
    code.append(QChar('0' + (10 - sum % 10) % 10));
    // Each eleventh product has no barcode, and one without a picture has an empty path. The
    // measurements depend only on whether the item is sold by volume.
    return Json(
        Json::Object{{"ObjectGuid", guid(3, p.id)},
                     {"Id", p.id},
                     {"Name", productName(p)},
                     {"ShortDescription",
                      QStringLiteral("%1 from %2, %3")
                          .arg(QString::fromUtf8(item.en), QString::fromUtf8(kBrands[p.brand].en),
                               QString::fromUtf8(size.en))},
                     {"BaseProductId", Json()},
                     {"BaseQuantity", Json::real(1.0)},
                     {"PicturePath",
                      p.picture ? QStringLiteral("/images/products/%1.png").arg(p.id) : QString()},
                     {"TransferStatusId", 2},
                     {"UseExpiryDate", item.food},
                     {"Weight", Json::real(size.weightKg)},
                     {"Length", Json::real(item.unit == Volume ? 8.0 : 15.0)},
                     {"Width", Json::real(item.unit == Volume ? 8.0 : 10.0)},
                     {"Height", Json::real(item.unit == Volume ? 25.0 : 5.0)},
                     {"ShippingCalculationTypeId", 1},
                     {"ShipSeparately", false},
                     {"Barcode", p.id % 11 == 0 ? Json() : Json(code)}});
}

// The store's side of a product: price, stock rules and tax. It carries the product's own GUID,
// which is why a product belongs to one store only. Shipping is free above 10000 in the product's
// currency, without conversion. The discount flag is set for the same ids that get the "Offers"
// category.
Json DemoData::mappingJson(const StoreData& s, const ProductItem& p) const {
    if (p.custom) return p.custom->mapping;
    return Json(Json::Object{{"ObjectGuid", guid(3, p.id)},
                             {"ProductId", p.id},
                             {"StoreId", s.id},
                             {"RentalPricePeriodId", 1},
                             {"IsShipEnabled", true},
                             {"IsFreeShipping", p.price > 10000.0},
                             {"AdditionalShippingCharge", Json::real(0.0)},
                             {"DeliveryDateId", Json::real(1.0)},
                             {"IsTaxExempt", kItems[p.item].food},
                             {"TaxCategoryId", 1},
                             {"MinStockQuantity", Json::real(1.0)},
                             {"LowStockActivityId", 1},
                             {"NotifyAdminForQuantityBelow", Json::real(5.0)},
                             {"BackorderModeId", 1},
                             {"OrderMinimumQuantity", Json::real(1.0)},
                             {"OrderMaximumQuantity", Json::real(1000.0)},
                             {"NotReturnable", kItems[p.item].category == 10},
                             {"DisableBuyButton", false},
                             {"PreOrderAvailabilityStartDateTimeUtc", Json()},
                             {"CallForPrice", false},
                             {"Price", Json::real(p.price)},
                             {"HasTierPrices", false},
                             {"HasDiscountsApplied", p.id % 9 == 0},
                             {"AvailableStartDateTimeUtc", Json()},
                             {"AvailableEndDateTimeUtc", Json()},
                             {"CurrencyId", qint64(p.currencyId)}});
}

// Turns a generated product into a stored record on the first call and returns that record on
// later ones, so earlier edits are kept. From then on the JSON, GUID and category methods answer
// from it.
ProductItem::Custom& DemoData::customize(const StoreData& s, ProductItem& p) {
    if (!p.custom) {
        // Held by a shared pointer, so copies of the ProductItem refer to the same record and see
        // its edits.
        auto c = std::make_shared<ProductItem::Custom>();
        c->product = productJson(s, p);
        c->mapping = mappingJson(s, p);
        c->categoryIds = productCategoryIds(p);
        c->arabicName = productArabicName(p);
        // Attached last, once it is full: the methods called above return the stored record as
        // soon as there is one, and would have copied empty values.
        p.custom = std::move(c);
    }
    return *p.custom;
}

}  // namespace sandbox
