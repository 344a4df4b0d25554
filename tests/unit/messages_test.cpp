/*
 * Checks the message catalogue from its XML sources through the compiled tables to the texts the
 * application shows. The sources are parsed into maps from id to translation, and these maps
 * supply the keys and expected values for the checks that cover the whole catalogue; short case
 * tables pin down single texts. Messages holds one current language for the whole process, so a
 * loaded language lasts beyond the test that loaded it. Tests that read texts through Messages
 * therefore load the language they need first.
 */
#include "i18n/Messages.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSignalSpy>
#include <QTranslator>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

using zeltra::Messages;

namespace {

// The messages of a catalogue source (i18n/zeltra_<lang>.ts), id -> translation.
QMap<QString, QString> catalogueSource(const QString& language) {
    // The source folder as CMake knows it: __FILE__ may be relative to the
    // build folder, and ctest runs the test in a folder of its own.
    const QString path = QStringLiteral(ZELTRA_SOURCE_DIR "/i18n/zeltra_%1.ts").arg(language);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // A function that returns a value cannot use ASSERT, so the failure is recorded and an
        // empty map returned. The caller goes on, and its own checks may then fail as well.
        ADD_FAILURE() << "cannot read " << path.toStdString();
        return {};
    }
    QMap<QString, QString> messages;
    QXmlStreamReader xml(&file);
    // Lives outside the loop because the id and its text come from different elements: the start
    // of a message sets it, and the translation that follows uses it.
    QString id;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        if (xml.name() == u"message") {
            id = xml.attributes().value(QLatin1String("id")).toString();
            // Asked before the translation is inserted, because QMap::insert silently replaces the
            // value of an existing key.
            EXPECT_FALSE(messages.contains(id)) << "duplicate key " << id.toStdString();
        } else if (xml.name() == u"translation") {
            // Reads up to the closing tag. A child element inside the translation is an error to
            // readElementText by default, and the check after the loop reports it.
            messages.insert(id, xml.readElementText());
        }
    }
    // atEnd is also true after a parse error, so a damaged file ends the loop early with only part
    // of its messages. Only this check tells that from a complete read.
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return messages;
}

// The case tables hold Arabic and typographic characters as UTF-8 bytes. fromLatin1, which serves
// for the ASCII names here, would turn each byte into a character of its own.
QString utf8(const char* text) {
    return QString::fromUtf8(text);
}

}  // namespace

TEST(MessagesCatalogue, TablesAreCompiledUnderI18nResourceWithEveryKey) {
    const QStringList compiled = QDir(QStringLiteral(":/i18n")).entryList(QDir::Files);
    EXPECT_TRUE(compiled.contains(QStringLiteral("zeltra_en.qm")))
        << compiled.join(',').toStdString();
    EXPECT_TRUE(compiled.contains(QStringLiteral("zeltra_ar.qm")))
        << compiled.join(',').toStdString();

    const struct {
        const char* language;
        // The exact number of distinct ids in the source. Adding or removing a message means
        // changing it for both languages.
        qsizetype count;
    } tables[] = {{"en", 405}, {"ar", 405}};
    for (const auto& table : tables) {
        SCOPED_TRACE(table.language);
        const auto source = catalogueSource(QString::fromLatin1(table.language));
        EXPECT_EQ(source.size(), table.count);

        // Every key of the source answers from the compiled table, by id and unchanged.
        QTranslator qm;
        // An ASSERT, since without a loaded table every lookup below would fail. It leaves the
        // whole test, so a failure for "en" also skips "ar".
        ASSERT_TRUE(qm.load(QStringLiteral(":/i18n/zeltra_%1.qm").arg(table.language)));
        for (auto it = source.cbegin(); it != source.cend(); ++it) {
            // Texts are stored by id alone, hence the null context. An unknown id gives a null
            // string, which differs from any text that is not empty.
            EXPECT_EQ(qm.translate(nullptr, it.key().toUtf8().constData()), it.value())
                << it.key().toStdString();
        }
    }

    // Arabic has every English key: no English text on an Arabic screen.
    EXPECT_EQ(catalogueSource(QStringLiteral("ar")).keys(), catalogueSource(QStringLiteral("en")).keys());
}

TEST(MessagesCatalogue, ExactTexts) {
    // The comparison is exact, so blanks count: the Arabic "goodsDeliveryNote" begins with one.
    const struct {
        const char* locale;
        const char* key;
        const char* text;
    } cases[] = {
        {"en", "Syncing_finish", "Download finished"},
        {"ar", "Syncing_finish", "اكتمل التنزيل"},
        {"ar", "goodsDeliveryNote", " توصيل منتجات"},
        {"en", "reportsCurrency", "Reports' Currency"},
        {"en", "notAValidEmailOrPassword", "Please enter a valid e-mail or phone number"},
        {"ar", "notAValidEmailOrPassword", "الرجاء ادخال ايميل او رقم هاتف صحيح"},
        {"en", "loginNoticed", "Don\u2019t have an account?"},
        {"ar", "loginNoticed", "ليس لديك حساب؟"},
        {"en", "shippingAndDelivery", "Shipping & Delivery"},
        {"en", "showOrderId", "Show Order #"},
        {"en", "undefinad_select_item", "-------"},
        {"en", "maxDebitLimit", "Max Debit Limit"},
        {"en", "facebookSignup", "Continue with Facebook"},
        {"ar", "Syncing_page", "مزامنة البيانات"},
        {"ar", "employees", "الموظفين"},
        {"en", "beta", "Beta"},
        {"ar", "erpServer", "خادم ERP"},
        {"ar", "appTitle", "Zeltra Stores"},
        {"ar", "forgotPassword", "نسيت كلمة المرور؟"},
        {"ar", "logoffConfirmMessage", "تسجيل الخروج يحذف نسخة بيانات متاجرك من هذا الحاسوب. يحتفظ الخادم بكل شيء، وتعود البيانات عند تسجيل الدخول التالي. هل تريد تسجيل الخروج؟"},
        {"ar", "cancel", "إلغاء"},
        {"en", "AllowSalesInDebit", "Allow Sales On Credit"},
        {"ar", "showProductIndex", "اظهار فهرس المنتجات"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.key);
        // Loaded anew for each case because the rows mix both languages.
        Messages::load(QString::fromLatin1(c.locale));
        EXPECT_EQ(Messages::text(c.key), utf8(c.text));
        // What QML's qsTrId reads: the application's translators.
        EXPECT_EQ(QCoreApplication::translate(nullptr, c.key), utf8(c.text));
    }
}

TEST(MessagesCatalogue, EveryKeyAnswersWithATextInBothLanguages) {
    for (const char* language : {"en", "ar"}) {
        // The returned name is checked first; if "ar" fell back to English, the loop would only
        // test the English texts a second time.
        ASSERT_EQ(Messages::load(QString::fromLatin1(language)), QString::fromLatin1(language));
        for (const QString& key : catalogueSource(QStringLiteral("en")).keys()) {
            // An answer equal to the key counts as no text, so a message must not be worded
            // exactly like its own id.
            EXPECT_NE(Messages::text(key), key) << language << " " << key.toStdString();
        }
    }
}

TEST(MessagesCatalogue, MessagesWithAnArgument) {
    const struct {
        const char* locale;
        // A plain function pointer, so the message functions listed here have to be static members
        // taking one string.
        QString (*message)(const QString&);
        const char* argumentKey;
        const char* text;
    } cases[] = {
        {"en", &Messages::add_Edit, "customer", "Add/Edit Customer"},
        {"en", &Messages::name, "employee", "Employee's name"},
        {"ar", &Messages::add_Edit, "customer", " تعديل بيانات العميل"},
        {"ar", &Messages::name, "employee", "اسم موظف"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.argumentKey);
        Messages::load(QString::fromLatin1(c.locale));
        // The argument is itself a catalogue text, so both parts come from the language just
        // loaded. In English the key "customer" ends up in "Add/Edit Customer".
        EXPECT_EQ(c.message(Messages::text(c.argumentKey)), utf8(c.text));
    }
    // An argument is inserted as it is, even when it looks like a marker.
    Messages::load(QStringLiteral("en"));
    // Were the result put through a second round of replacement, the "%2" that came in with the
    // argument could be taken for a place to fill.
    EXPECT_EQ(Messages::name(QStringLiteral("%2 100%")), QStringLiteral("%2 100%'s name"));
}

TEST(MessagesCatalogue, DownloadStepsAreShownByTheirCatalogueText) {
    const struct {
        // The name the download reports, which need not be a catalogue id; progressMessageId turns
        // one into the other.
        const char* stepKey;
        const char* english;
        const char* arabic;
    } cases[] = {
        {"ERP", "ERP server", "خادم ERP"},
        {"erp.customersDownloaded", "Customers downloaded", "تم تحميل العملاء"},
        {"erp.stateProvinceDownloading", "States/Provinces downloading", "تحميل بيانات المدن"},
        {"erp.pointOfSalesDownloaded", "Point of sales downloaded", "تم تحميل نقاط المبيعات"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stepKey);
        Messages::load(QStringLiteral("en"));
        EXPECT_EQ(Messages::progressText(QString::fromLatin1(c.stepKey)), utf8(c.english));
        Messages::load(QStringLiteral("ar"));
        EXPECT_EQ(Messages::progressText(QString::fromLatin1(c.stepKey)), utf8(c.arabic));
    }
    // Every step the download reports has its text in both tables.
    const auto english = catalogueSource(QStringLiteral("en"));
    const auto arabic = catalogueSource(QStringLiteral("ar"));
    // Written out by hand: a new download step is covered only once it is added here.
    for (const char* step :
         {"ERP", "erp.employeesDownloaded", "erp.storesDownloaded", "erp.customersDownloaded",
          "erp.vendorsDownloaded", "erp.accountsDownloaded", "erp.accountingClassesDownloaded",
          "erp.currenciesDownloaded", "erp.warehousesDownloaded", "erp.pointOfSalesDownloaded",
          "erp.productsDownloaded", "erp.countriesDownloading", "erp.stateProvinceDownloading",
          "erp.districtsDownloading"}) {
        const QString id = Messages::progressMessageId(QString::fromLatin1(step));
        // Looked up in the sources, so a missing id is reported for its own language whatever
        // table is loaded.
        EXPECT_TRUE(english.contains(id)) << step;
        EXPECT_TRUE(arabic.contains(id)) << step;
    }
}

TEST(MessagesCatalogue, LocaleNamesChooseTheirTable) {
    const struct {
        // Both "_" and "-" may separate the region. The last name ends like an existing table but
        // is a path, and must fall back to English too.
        const char* locale;
        const char* language;
    } cases[] = {
        {"ar", "ar"}, {"ar_AE", "ar"}, {"ar-SA", "ar"},
        {"en", "en"}, {"en_US", "en"}, {"fr_FR", "en"},
        {"fr", "en"}, {"", "en"},      {"../i18n/zeltra_ar", "en"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        // Start from Arabic so that a name without a table visibly goes back to English.
        Messages::load(QStringLiteral("ar"));
        // load returns the language of the table chosen, not the name asked for: "ar_AE" gives
        // "ar".
        EXPECT_EQ(Messages::load(QString::fromUtf8(c.locale)), QString::fromLatin1(c.language));
        EXPECT_EQ(Messages::language(), QString::fromLatin1(c.language));
        EXPECT_EQ(Messages::text("cancel"),
                  QString::fromLatin1(c.language) == u"ar" ? utf8("إلغاء") : utf8("Cancel"));
    }

    // ar_AE and ar answer every key alike.
    for (const QString& key : catalogueSource(QStringLiteral("en")).keys()) {
        Messages::load(QStringLiteral("ar"));
        // Kept as a copy, because the next load replaces the only current language.
        const QString arabic = Messages::text(key);
        Messages::load(QStringLiteral("ar_AE"));
        EXPECT_EQ(Messages::text(key), arabic) << key.toStdString();
    }
}

TEST(MessagesCatalogue, SignalsOnlyWhenTheTextsChange) {
    // Loaded before the spy is attached, so the count starts at zero and the switch to Arabic is a
    // real change, whatever language an earlier test left.
    Messages::load(QStringLiteral("en"));
    QSignalSpy spy(&Messages::instance(), &Messages::languageChanged);

    Messages::load(QStringLiteral("ar"));
    ASSERT_EQ(spy.size(), 1);
    EXPECT_EQ(spy.at(0).at(0).toString(), QStringLiteral("ar"));

    Messages::load(QStringLiteral("ar_AE"));  // same table
    EXPECT_EQ(spy.size(), 1);

    Messages::load(QStringLiteral("de_DE"));  // no table: English again
    ASSERT_EQ(spy.size(), 2);
    EXPECT_EQ(spy.at(1).at(0).toString(), QStringLiteral("en"));
    // Read by property name, as QML does. A property missing from the meta-object would give an
    // invalid QVariant and so an empty string.
    EXPECT_EQ(Messages::instance().property("language").toString(), QStringLiteral("en"));
}
