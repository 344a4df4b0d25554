/*
 * Starts the sandbox as a child process, talks to it over HTTP or raw TCP, and checks the JSON it
 * answers. The process object learns its port from the first line the child prints, and the
 * request functions then take addresses built from that port. HTTP calls look blocking to a test
 * but run a nested event loop until the reply finishes or a timer fires. Answers are parsed on
 * demand and walked against a table of record forms, which yields a list of problems instead of
 * stopping at the first. Number spelling is checked on the raw bytes, since parsing loses it.
 */
#include "SandboxClient.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTimer>
#include <cmath>
#include <map>

// Failures are recorded with ADD_FAILURE and the constructor returns normally, so the object
// exists even when the start went wrong. In that case m_port keeps its 0 and requests built on
// base() get no answer.
SandboxProcess::SandboxProcess(const QStringList& args) : m_process(std::make_unique<QProcess>()) {
    QElapsedTimer timer;
    timer.start();
    // Standard error is kept apart so that log text cannot get in front of the "listening" line,
    // which must be the very first output. It is read only to explain a failed start.
    m_process->setProcessChannelMode(QProcess::SeparateChannels);
    m_process->setProgram(QStringLiteral(SANDBOX_BIN));
    // Port 0 leaves the choice to the sandbox, and the chosen number is read back below. The
    // caller's arguments follow the fixed ones.
    m_process->setArguments(QStringList{QStringLiteral("--port"), QStringLiteral("0")} + args);
    m_process->start();
    if (!m_process->waitForStarted(10000)) {
        ADD_FAILURE() << "the sandbox did not start: " << m_process->errorString().toStdString();
        return;
    }
    QByteArray line;
    // One budget of 30 s covers the whole line, however many pieces it arrives in. Restarting the
    // time for each read would let a slow trickle of output hold up the test.
    QDeadlineTimer deadline(30000);
    while (!line.contains('\n') && !deadline.hasExpired()) {
        // The remaining time may have dropped to 0 since the loop test, hence the floor of 1 ms. A
        // false result covers both a timeout and a child that has ended, and the text read so far
        // is then judged as it is.
        if (!m_process->waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime())))) break;
        line += m_process->readAllStandardOutput();
    }
    // Counts from before the process is launched to the end of the wait for its first line. It is
    // taken before parsing, so it is set even when the line turns out wrong, but stays 0 when the
    // process never started.
    m_startMs = timer.elapsed();
    static const QRegularExpression pattern(
        QStringLiteral("^listening http://127\\.0\\.0\\.1:(\\d+)\\n"));
    const QRegularExpressionMatch m = pattern.match(QString::fromUtf8(line));
    if (!m.hasMatch()) {
        ADD_FAILURE() << "unexpected first line: " << line.toStdString()
                      << m_process->readAllStandardError().toStdString();
        return;
    }
    m_port = quint16(m.captured(1).toUInt());
}

// Asks the child to stop first and kills it only after 5 s without an exit. A child that never
// started or has already ended needs nothing.
SandboxProcess::~SandboxProcess() {
    if (m_process->state() == QProcess::NotRunning) return;
    m_process->terminate();
    if (!m_process->waitForFinished(5000)) {
        m_process->kill();
        // The second wait lets the killed child be collected before the QProcess goes away, which
        // would otherwise be destroyed with a running process.
        m_process->waitForFinished(5000);
    }
}

// Answers Undefined when the body is not JSON, and also when it is empty, because the wrapped text
// "[]" has no element 0. A JSON null comes back as Null, so callers can tell the two apart.
// object() and array() turn a value of another kind into an empty container.
QJsonValue Reply::json() const {
    // Bare numbers and booleans are valid JSON documents too.
    QJsonParseError error;
    // QJsonDocument holds an object or an array at its top, so the body is wrapped and the element
    // taken out again: 42 becomes [42] and is returned as 42.
    const QJsonDocument doc = QJsonDocument::fromJson("[" + body + "]", &error);
    if (error.error != QJsonParseError::NoError) return QJsonValue(QJsonValue::Undefined);
    return doc.array().at(0);
}

namespace {

// One manager serves all requests, created at the first one and owned by the application object. A
// QCoreApplication must therefore exist before the first call to http().
QNetworkAccessManager& manager() {
    static QNetworkAccessManager* m = new QNetworkAccessManager(QCoreApplication::instance());
    return *m;
}

}  // namespace

// Turns the asynchronous reply into a plain return value. Other events of this thread are handled
// while it waits, so slots and timers of a test may run during the call.
Reply http(const QByteArray& method, const QString& url, const QByteArray& body,
           const Headers& headers, int timeoutMs) {
    QNetworkRequest request{QUrl(url)};
    // A redirect is handed back with its own 3xx status instead of being followed, so a test sees
    // what the server really answered.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    // A POST is labelled as JSON even when its body is empty, while other methods get the label
    // only with a body.
    if (!body.isEmpty() || method == "POST")
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
    // Set after the content type on purpose: setRawHeader replaces a header of the same name, so a
    // caller can send another Content-Type.
    for (const auto& h : headers) request.setRawHeader(h.first, h.second);
    QNetworkReply* reply = manager().sendCustomRequest(request, method, body);
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    // Both signals quit the same loop, and whichever comes first ends exec(). Which one it was is
    // found out below from isFinished().
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    timer.start(timeoutMs);
    loop.exec();
    Reply r;
    if (!reply->isFinished()) {
        // Time ran out. The request is dropped and status stays 0; a partly received body is not
        // handed out.
        reply->abort();
        r.error = QStringLiteral("timed out");
    } else {
        // Without an HTTP answer the attribute is an invalid QVariant, which converts to 0, the
        // value that Reply uses for "no HTTP answer".
        r.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        r.body = reply->readAll();
        r.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
        // Qt reports a status such as 401 as an error too. Only a failure without a status counts
        // as a transport error here: a 401 gives status 401 and an empty error, a refused
        // connection gives status 0 and a text.
        if (reply->error() != QNetworkReply::NoError && r.status == 0)
            r.error = reply->errorString();
    }
    // Deletion is left to the event loop, as Qt asks for replies, because signals of this object
    // may still be in delivery.
    reply->deleteLater();
    return r;
}

Reply get(const QString& url, const Headers& headers) {
    return http("GET", url, {}, headers);
}

// Only objects and arrays are turned into bytes. Any other value, null included, results in a POST
// with an empty body. Use http() directly to send other bytes.
Reply post(const QString& url, const QJsonValue& body, const Headers& headers) {
    QByteArray bytes;
    if (body.isObject())
        bytes = QJsonDocument(body.toObject()).toJson(QJsonDocument::Compact);
    else if (body.isArray())
        bytes = QJsonDocument(body.toArray()).toJson(QJsonDocument::Compact);
    return http("POST", url, bytes, headers);
}

// A list with one header, for example "Authorization: Bearer abc" for the token abc, ready to be
// passed as the last argument of get() or post().
Headers bearer(const QString& token) {
    return {{QByteArray("Authorization"), QByteArray("Bearer ") + token.toUtf8()}};
}

// The checks are EXPECTs, so after a refusal the test goes on with an empty token, and later
// requests are likely to fail as a consequence. The first reported failure is the one to look at.
QString signIn(const SandboxProcess& sandbox, const QString& email, const QString& password) {
    const Reply r =
        post(sandbox.api(QStringLiteral("Outh/Login")), QJsonObject{{"Email", email},
                                                                    {"Password", password},
                                                                    {"DeviceName", "test-pc"},
                                                                    {"DeviceId", "device-1"}});
    EXPECT_EQ(r.status, 200) << r.body.toStdString();
    EXPECT_TRUE(r.object().value("IsAuthenticated").toBool()) << r.body.toStdString();
    return r.object().value("Token").toString();
}

// Goes around QNetworkAccessManager, so the bytes reach the server exactly as given, even if they
// are no complete HTTP request. The result holds whatever came back, headers included.
QByteArray rawExchange(quint16 port, const QByteArray& request, int timeoutMs, bool* closed) {
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), port);
    if (!socket.waitForConnected(5000)) return {};
    socket.write(request);
    QByteArray received;
    QElapsedTimer timer;
    // Started after the connection is up, so the time to connect, at most 5 s, is not taken from
    // timeoutMs.
    timer.start();
    *closed = false;
    while (timer.elapsed() < timeoutMs) {
        // The clock may pass timeoutMs between the loop test and this line, and a negative
        // argument such as -1 would make Qt wait without limit. The floor of 1 ms prevents that.
        if (socket.waitForReadyRead(int(std::max<qint64>(1, timeoutMs - timer.elapsed()))))
            received += socket.readAll();
        // Checked whether or not the wait succeeded, because a peer that closes without sending
        // makes waitForReadyRead() answer false.
        if (socket.state() != QAbstractSocket::ConnectedState) {
            // Bytes that arrived together with the close are still in the buffer and would be lost
            // without this last read.
            received += socket.readAll();
            *closed = true;
            break;
        }
    }
    return received;
}

// Unlike a sleep, this keeps timers, sockets and deferred deletions of the thread working during
// the wait.
void pump(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// ------------------------------------------------------------------ shapes

namespace {

// Record forms, "Key:type" with the types i (integer), n (number), f (number written
// with a fraction; the fraction itself is checked on the raw text), b, s, o (object),
// a (array), @Record, [@Record] or [i]; a trailing ? allows null or absence.
const std::map<QString, QString>& shapes() {
    // check() splits an entry at spaces, then each field at its first colon. Adjacent literals are
    // joined without a gap, so a broken line must end in a space: "AllowSalesInDebit:b" directly
    // followed by "InvoiceType:i" would give the type "bInvoiceType:i", reported as unknown. Names
    // after @ must be keys of this table. Keys are case-sensitive, which is why "baseObjects" and
    // "BaseObjects" both occur.
    static const std::map<QString, QString> table = {
        {"BaseObject",
         "ObjectGuid:s Id:i StoreId:i? Name:s AddressId:i? Active:b BillingAddressId:i? "
         "ShippingAddressId:i? BaseObjectTypeId:i TransferStatusId:i?"},
        {"Store",
         "ObjectGuid:s Id:i CategoryId:i CurrencyId:i ReportsCurrencyId:i AcceptingOrders:b "
         "RequiredApprovalForMovingWarehouseItems:b AllowAddingCategories:b MaxCategoriesAllowed:i "
         "MaxSellPointsAllowed:i MaxCustomProductAllowed:i AllowPromotions:b AllowShowCustomers:b "
         "ResponsibleBaseEntityObjectId:i DisplayedNameOnBill:b AvailableInCountryRegionIds:s? "
         "AvailableInStateProvinceIds:s? CountryId:i StateProvinceId:i DistrictId:i Latitude:n "
         "Longitude:n DefaultPointOfSaleIdForOnlineOrdersId:i StoreSellingTypeId:i "
         "AllowSalesInDebit:b "
         "InvoiceType:i ShowSaller:b ShowTax:b ShowProductIndex:b ShowQRCode:b ShowOrderId:b "
         "ShowPrice:b "
         "ShowFirstName:b ShowLastName:b ShowCustomerEmail:b ShowFaxNumber:b "
         "AllowEditExchangeRate:b "
         "AllowShipping:b"},
        {"StoreCustomer",
         "ObjectGuid:s Deleted:b StoreId:i CustomerId:i CurrencyId:i MaxCreditLimit:n IsActive:b "
         "Notes:s?"},
        {"StoreVendor",
         "ObjectGuid:s Deleted:b StoreId:i VendorId:i CurrencyId:i MaxDebitLimit:n IsActive:b "
         "Notes:s?"},
        {"StoreEmployee",
         "ObjectGuid:s MobileInvoicePrefix:i NotifyLowBalance:b LowBalance:n? CashBalance:n? "
         "AdvanceBalance:n? Deleted:b StoreId:i BaseObjectId:i Salary:n CurrencyId:i Position:s? "
         "HireDate:s IsActive:b Notes:s? AccountingClassId:i? EmploymentTypeId:i HoursTypeId:i "
         "HoursCount:n CustomizeAccessList:b ShiftId:i? PreventEmployeeOutShift:b"},
        {"Warehouse", "ObjectGuid:s Id:i BaseObjectId:i StoreId:i ResponsibleBaseObjectId:i?"},
        {"PointOfSale",
         "ObjectGuid:s Id:i Name:s StoreId:i WarehouseId:i WarehouseBaseObjectId:i "
         "AccountingClassId:i? "
         "CanSellFromOtherWarehouses:b CurrentCustomerId:i? Deleted:b Active:b "
         "TransferStatusId:i?"},
        {"Product",
         "ObjectGuid:s Id:i Name:s ShortDescription:s? BaseProductId:i? BaseQuantity:n "
         "PicturePath:s "
         "TransferStatusId:i UseExpiryDate:b Weight:n Length:n Width:n Height:n "
         "ShippingCalculationTypeId:i ShipSeparately:b Barcode:s?"},
        {"StoreProductMapping",
         "ObjectGuid:s? ProductId:i StoreId:i RentalPricePeriodId:i IsShipEnabled:b "
         "IsFreeShipping:b "
         "AdditionalShippingCharge:n DeliveryDateId:n IsTaxExempt:b TaxCategoryId:i "
         "MinStockQuantity:n "
         "LowStockActivityId:i NotifyAdminForQuantityBelow:n BackorderModeId:i "
         "OrderMinimumQuantity:n "
         "OrderMaximumQuantity:n NotReturnable:b DisableBuyButton:b "
         "PreOrderAvailabilityStartDateTimeUtc:s? CallForPrice:b Price:n HasTierPrices:b "
         "HasDiscountsApplied:b AvailableStartDateTimeUtc:s? AvailableEndDateTimeUtc:s? "
         "CurrencyId:i"},
        {"Category", "Id:i Name:s"},
        {"ProductCategory", "Id:i CategoryId:i"},
        {"Locale", "Id:i EntityId:i LanguageId:i LocaleKeyGroup:s LocaleKey:s LocaleValue:s"},
        {"Account",
         "Id:n Name:s Code:s ParentId:i? AccountLevelId:i CategoryId:i AllowedSubAccountsTypes:s "
         "FinancialClassificationId:i"},
        {"AccountingClass", "Id:i Name:s StoreId:i"},
        {"StoreCurrencyMapping", "StoreId:i CurrencyId:i CurrencyCode:s Rate:f"},
        {"Place", "Id:i Name:s ParentId:i?"},
        {"Role", "Id:i Name:s SystemName:s"},
        {"PermissionRecord", "Id:i RoleId:i Name:s SystemName:s Category:s"},
        {"Sector", "Id:i Name:s DisplayOrder:i?"},
        {"ProductWarehouseInventory",
         "Id:i ProductId:i WarehouseId:i StoreId:i Quantity:f ReservedQuantity:f CostPrice:f "
         "ExpiryDateUtc:s? ProductionDateUtc:s?"},
        {"DataNotification", "Id:i RowId:i TableName:s Op:s? Data:o CreationDateUtc:s?"},
        {"UserDto", "Id:i EntityId:i BaseobjectId:i StoreId:i UserId:i Name:s Email:s LangId:i"},
        {"LoginResponse",
         "Id:i Token:s? ExpiresOn:s? Message:s IsAuthenticated:b Email:s? Name:s? UserSecret:s?"},
        {"UploadResponse", "Id:n Status:n Message:s"},
        {"StoresDto", "BaseObjects:[@BaseObject] Stores:[@Store] Employees:[@StoreEmployee]"},
        {"CustomersDto", "baseObjects:[@BaseObject] customers:[@StoreCustomer]"},
        {"VendorsDto", "baseObjects:[@BaseObject] vendors:[@StoreVendor]"},
        {"WarehousesDto", "baseObjects:[@BaseObject] warehouses:[@Warehouse]"},
        {"AccountsDto", "accounts:[@Account] locales:[@Locale]"},
        {"AccountingClassDto", "accountingClasses:[@AccountingClass] locales:[@Locale]"},
        {"CountryDto", "countries:[@Place] locales:[@Locale]"},
        {"StateProvinceDto", "states:[@Place] locales:[@Locale]"},
        {"DistrictDto", "districts:[@Place] locales:[@Locale]"},
        {"RolesDto", "Roles:[@Role] PermissionRecords:[@PermissionRecord]"},
        {"ProductMappingDto",
         "products:[@Product] productsMappings:[@StoreProductMapping] categories:[@Category] "
         "productsCategories:[@ProductCategory] locales:[@Locale]"},
        {"StoreCustomerDto", "baseObjectModel:@BaseObject customerModel:@StoreCustomer"},
        {"StoreVendorDto", "baseObjectModel:@BaseObject vendorModel:@StoreVendor"},
        {"StoreEmployeeDataDto", "baseObject:@BaseObject employee:@StoreEmployee"},
        {"BaseObjectSearchModel",
         "Id:i Email:s? Name:s? Description:s? City:s? Address1:s? Address2:s? PhoneNumber:s?"},
        {"PreparePaymentMethodsDto",
         "Status:i name:s? html:s? data:@CheckoutPaymentMethodModel? Message:s?"},
        {"CheckoutPaymentMethodModel",
         "AllowCredit:b Credit:b AllowCashOnDelivery:b CashOnDelivery:b "
         "PaymentMethods:[@PaymentMethodModel] DisplayRewardPoints:b RewardPointsBalance:i "
         "RewardPointsToUse:i RewardPointsToUseAmount:s? RewardPointsEnoughToPayForOrder:b "
         "UseRewardPoints:b"},
        {"PaymentMethodModel",
         "PaymentMethodSystemName:s Name:s Description:s Fee:s? FeeAmount:n? Selected:b LogoUrl:s "
         "Fields:[@PaymentMethodField]"},
        {"PaymentMethodField", "Name:s Type:s Label:s Value:s? Items:[@SelectListItem]?"},
        {"SelectListItem", "Value:s Text:s"},
        {"RegisterSyncDeviceResponse", "Id:i PushToken:s DeviceFingerprint:s"},
        // The data of a change notification, by table name.
        {"Change.Store", "baseObjects:[@BaseObject] stores:[@Store]"},
        {"Change.StoreEmployee", "baseObjects:[@BaseObject] employees:[@StoreEmployee]"},
        {"Change.StoreCustomer", "baseObjects:[@BaseObject] customers:[@StoreCustomer]"},
        {"Change.AccountingClass", "accountingClass:@AccountingClass locales:[@Locale]"},
        {"Change.PointOfSale", "points:[@PointOfSale]"},
        {"Change.StoreVendor", "baseObjects:[@BaseObject] vendor:[@StoreVendor]"},
        {"Change.Warehouse", "baseObjects:[@BaseObject] warehouses:[@Warehouse]"},
        {"Change.StoreCurrencyMapping", "currency:@StoreCurrencyMapping"},
        {"Change.Product",
         "products:[@Product] productsMappings:@StoreProductMapping locales:[@Locale] "
         "categories:[@Category]? productsCategories:[@ProductCategory]"},
    };
    return table;
}

// QJsonValue has a single number kind, so a whole value is recognised by its lack of a fraction: 3
// and 3.0 pass, 3.5 does not.
bool isInteger(const QJsonValue& v) {
    return v.isDouble() && std::trunc(v.toDouble()) == v.toDouble();
}

// Walks the value and the form together, calling itself for list elements and record fields.
// Problems are appended and the walk goes on, so one run shows them all. The type is passed by
// value because the optional mark is cut off it.
void check(const QJsonValue& v, QString type, const QString& where, QStringList& problems) {
    // Must come first, since the tests below accept neither null nor absence. With "[@Category]?"
    // a present value goes on as "[@Category]".
    if (type.endsWith(QLatin1Char('?'))) {
        if (v.isNull() || v.isUndefined()) return;
        type.chop(1);
    }
    // A missing key arrives here as Undefined. It is handled before the type tests to be reported
    // as missing and not as a wrong value.
    if (v.isUndefined()) {
        problems << where + QStringLiteral(": missing");
        return;
    }
    // Reports a value in a readable, shortened form. A bare value cannot be a QJsonDocument, so it
    // is put in an array first and true is shown as [true]. The cut at 60 characters keeps big
    // objects out of the message.
    auto expect = [&](bool good, const char* what) {
        if (!good) {
            const QString shown =
                v.isString() ? QStringLiteral("\"%1\"").arg(v.toString())
                : v.isNull() ? QStringLiteral("null")
                             : QString::fromUtf8(
                                   QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact));
            problems << QStringLiteral("%1: expected %2, got %3")
                            .arg(where, QLatin1String(what), shown.left(60));
        }
    };
    if (type == QLatin1String("i")) return expect(isInteger(v), "an integer");
    // Once parsed, 3.0 and 3 are the same double, so f can be tested no more strictly than n here.
    if (type == QLatin1String("n") || type == QLatin1String("f"))
        return expect(v.isDouble(), "a number");
    if (type == QLatin1String("b")) return expect(v.isBool(), "a boolean");
    if (type == QLatin1String("s")) return expect(v.isString(), "a text");
    if (type == QLatin1String("o")) return expect(v.isObject(), "an object");
    if (type == QLatin1String("a")) return expect(v.isArray(), "an array");
    if (type.startsWith(QLatin1Char('['))) {
        expect(v.isArray(), "an array");
        if (!v.isArray()) return;
        // Drops the brackets: "[@Store]" has 8 characters, and the 6 from index 1 are "@Store". An
        // empty list passes without its inner type being looked at.
        const QString inner = type.mid(1, type.size() - 2);
        const QJsonArray a = v.toArray();
        for (qsizetype i = 0; i < a.size(); ++i)
            check(a.at(i), inner, QStringLiteral("%1[%2]").arg(where).arg(i), problems);
        return;
    }
    if (type.startsWith(QLatin1Char('@'))) {
        const QString record = type.mid(1);
        auto it = shapes().find(record);
        // A misspelt form name in a test or in the table ends up among the problems, so it is not
        // mistaken for a good answer.
        if (it == shapes().end()) {
            problems << QStringLiteral("unknown record form %1").arg(record);
            return;
        }
        expect(v.isObject(), "an object");
        if (!v.isObject()) return;
        const QJsonObject o = v.toObject();
        // Goes by the fields of the form, so keys the object has in addition are ignored. Absent
        // keys yield Undefined and are sorted out by the nested call.
        for (const QString& field : it->second.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const qsizetype colon = field.indexOf(QLatin1Char(':'));
            const QString key = field.left(colon);
            // The path starts with the record name only at the top, as in
            // "StoresDto.Stores[0].Latitude". For a list at the top the path is already "[0]",
            // which gives "[0].Name".
            check(o.value(key), field.mid(colon + 1),
                  (where.isEmpty() ? record : where) + QLatin1Char('.') + key, problems);
        }
        return;
    }
    problems << QStringLiteral("unknown type %1").arg(type);
}

}  // namespace

QStringList checkShape(const QJsonValue& value, const QString& type, const QString& where) {
    QStringList problems;
    check(value, type, where, problems);
    return problems;
}

// Looks for the keys at any depth, because it searches the text and not the parsed value. A key
// that is absent, null or a string yields no problem, so presence has to be checked with
// checkShape().
QStringList checkFractions(const QByteArray& raw, const QStringList& keys) {
    QStringList problems;
    for (const QString& key : keys) {
        // The number must follow the colon directly, as in compact JSON. The key goes into the
        // pattern unescaped and must be a plain word.
        const QRegularExpression number(QStringLiteral("\"%1\":(-?[0-9][0-9.eE+-]*)").arg(key));
        auto it = number.globalMatch(QString::fromUtf8(raw));
        while (it.hasNext()) {
            const QString literal = it.next().captured(1);
            // An exponent counts as a fraction too: 3.0 and 3e0 pass, 3 is reported.
            if (!literal.contains(QLatin1Char('.')) && !literal.contains(QLatin1Char('e')) &&
                !literal.contains(QLatin1Char('E')))
                problems
                    << QStringLiteral("%1 written as %2, without a fraction").arg(key, literal);
        }
    }
    return problems;
}
