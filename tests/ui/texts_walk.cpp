// The walk of the screenshots (Walk::tour) in English and then in Arabic,
// against zeltra-sandbox: on every screen, no text may be a message key, and
// in Arabic none may be an English text of the catalogue.

#include "Sandbox.h"
#include "Walkthrough.h"

using namespace zeltra;
using namespace zeltra::uitest;

namespace {

TEST(VisibleTexts, EveryScreenShowsTheCatalogueTextsOfItsLanguage) {
    test::Sandbox sandbox;
    ASSERT_TRUE(sandbox.start()) << "zeltra-sandbox did not start";
    RealCore core(sandbox.base());
    Window w(QStringLiteral("en"));
    ASSERT_TRUE(w.started());

    CatalogueTextCheck check;
    for (const char* language : {"en", "ar"}) {
        SCOPED_TRACE(language);
        // A product page is held back so that the progress list is seen.
        sandbox.fault(QJsonObject{{QStringLiteral("path"), QStringLiteral("/api/DownloadData/GetProducts")},
                                  {QStringLiteral("delayMs"), 1500}});
        w.app()->changeLanguage(QString::fromLatin1(language));
        Walk walk(w);
        walk.textCheck = &check;
        ASSERT_TRUE(walk.tour(QStringLiteral("owner@zeltra.test"), QStringLiteral("owner123")))
            << walk.failure.toStdString();
    }
    EXPECT_GE(check.screensChecked, 2 * 10);
    EXPECT_TRUE(check.faults.isEmpty()) << check.faults.join(QLatin1Char('\n')).toStdString();
}

// The check itself finds a key and an untranslated text.
TEST(VisibleTexts, TheCheckFindsKeysAndEnglishInArabic) {
    QQuickWindow window;
    window.resize(400, 300);
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData("import QtQuick\n"
                      "Column { Text { text: \"customersDownloaded\" }\n"
                      "         Text { text: \"Customers downloaded\" }\n"
                      "         Text { text: \"Zeltra Market Aden\" }\n"
                      "         Text { text: \"noDataFound\"; visible: false } }",
                      QUrl());
    std::unique_ptr<QQuickItem> item(qobject_cast<QQuickItem*>(component.create()));
    ASSERT_TRUE(item) << component.errorString().toStdString();
    item->setParentItem(window.contentItem());

    CatalogueTextCheck check;
    check.check(&window, QStringLiteral("en"), QStringLiteral("fixture"));
    EXPECT_EQ(check.faults.size(), 1) << check.faults.join('\n').toStdString();
    check.faults.clear();
    check.check(&window, QStringLiteral("ar"), QStringLiteral("fixture"));
    EXPECT_EQ(check.faults.size(), 2) << check.faults.join('\n').toStdString();
}

}  // namespace
