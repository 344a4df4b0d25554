// The colours of both themes, read from the Theme singleton the pages use:
// every text role and every colour a text, an icon or a switch thumb is drawn
// in must reach the WCAG contrast ratio against the backgrounds it is drawn
// on (4.5:1 for text, 3:1 for large text, icons and switch thumbs).

#include "MyApp.h"
#include "ToastQueue.h"
#include "foundation/Toast.h"

#include <QColor>
#include <QFont>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlProperty>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>

using namespace zeltra;

namespace {

// Relative luminance of an sRGB colour (WCAG 2.x).
double luminance(const QColor& c) {
    auto channel = [](double v) {
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) +
           0.0722 * channel(c.blueF());
}

double contrast(const QColor& a, const QColor& b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

constexpr double kText = 4.5;
constexpr double kLarge = 3.0;  // large text, icons, switch thumbs

// Large text: 24 px, or 18.66 px (14 pt) in bold.
double neededFor(int pixelSize, int weight) {
    return pixelSize >= 24 || (pixelSize >= 19 && weight >= QFont::Bold) ? kLarge : kText;
}

class ThemeContrast : public ::testing::Test {
protected:
    QQmlEngine engine;
    app::MyApp* app = nullptr;
    std::unique_ptr<QObject> holder;
    QObject* theme = nullptr;

    void SetUp() override {
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        app = app::MyApp::of(&engine);
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport Zeltra\n"
                          "QtObject { readonly property QtObject theme: Theme }",
                          QUrl());
        holder.reset(component.create());
        ASSERT_TRUE(holder) << component.errorString().toStdString();
        theme = qvariant_cast<QObject*>(holder->property("theme"));
        ASSERT_TRUE(theme);
    }
    void TearDown() override { app->chnageThemeMode(false); }

    QColor colour(const char* name) const {
        const QVariant v = theme->property(name);
        EXPECT_TRUE(v.isValid()) << "Theme has no " << name;
        return v.value<QColor>();
    }

    // Every property of the theme that is a text role, by name.
    std::vector<std::pair<QByteArray, QObject*>> textRoles() const {
        std::vector<std::pair<QByteArray, QObject*>> roles;
        const QMetaObject* meta = theme->metaObject();
        for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
            auto* role = qvariant_cast<QObject*>(meta->property(i).read(theme));
            if (role && role->property("size").isValid() && role->property("weight").isValid() &&
                role->property("color").isValid())
                roles.emplace_back(meta->property(i).name(), role);
        }
        return roles;
    }

    void expectReadable(const QString& what, const QColor& fg, const QColor& bg, double needed) {
        const double ratio = contrast(fg, bg);
        std::printf("  %-48s %s on %s  %5.2f:1 (needs %.1f)\n", qPrintable(what),
                    qPrintable(fg.name()), qPrintable(bg.name()), ratio, needed);
        EXPECT_GE(ratio, needed) << what.toStdString() << ": " << fg.name().toStdString()
                                 << " on " << bg.name().toStdString();
    }
};

TEST_F(ThemeContrast, EveryTextIconAndSwitchReadsInBothThemes) {
    for (const bool dark : {false, true}) {
        app->chnageThemeMode(dark);
        const QString mode = dark ? QStringLiteral("dark") : QStringLiteral("light");
        std::printf("%s theme\n", qPrintable(mode));
        ASSERT_EQ(theme->property("dark").toBool(), dark);

        // Pages, drawers and panels are drawn on the surface; bars, list rows,
        // tiles and dialogs on cards.
        const struct {
            const char* name;
            QColor colour;
        } grounds[] = {{"surface", colour("surface")}, {"card", colour("card")}};

        const auto roles = textRoles();
        EXPECT_GE(roles.size(), 14u) << "the text roles are not found on the theme";
        for (const auto& [name, role] : roles) {
            const QColor fg = role->property("color").value<QColor>();
            const double needed =
                neededFor(role->property("size").toInt(), role->property("weight").toInt());
            for (const auto& ground : grounds)
                expectReadable(QStringLiteral("%1 %2 on %3").arg(mode, QLatin1String(name),
                                                                  QLatin1String(ground.name)),
                               fg, ground.colour, needed);
        }

        // Colours drawn directly (not through a role) on the surface and on cards.
        const struct {
            const char* name;
            double needed;
        } direct[] = {
            {"foreground", kText}, {"brandText", kText}, {"muted", kText},
            {"success", kText},    {"link", kText},      {"errorText", kText},
            {"icon", kLarge},      {"switchOn", kLarge}, {"switchOff", kLarge},
            {"red", kLarge},  // the close icon of the filter panel
        };
        for (const auto& d : direct)
            for (const auto& ground : grounds)
                expectReadable(QStringLiteral("%1 %2 on %3").arg(mode, QLatin1String(d.name),
                                                                  QLatin1String(ground.name)),
                               colour(d.name), ground.colour, d.needed);

        // Colours drawn on a fill of their own.
        const struct {
            const char* fg;
            const char* bg;
        } onFill[] = {
            {"textOnAccent", "accent"},               // primary buttons, icon buttons
            {"textOnAccent", "accentPressed"},        // a primary button held down
            {"textOnOutlineButton", "outlineButton"},  // the outlined button
            {"textOnBox", "box"},                     // the drop-down boxes
        };
        for (const auto& f : onFill)
            expectReadable(QStringLiteral("%1 %2 on %3").arg(mode, QLatin1String(f.fg),
                                                              QLatin1String(f.bg)),
                           colour(f.fg), colour(f.bg), kText);

        // Toast texts on the three toast colours of the toast queue.
        for (const int kind : {ToastBus::Success, ToastBus::Warning, ToastBus::Danger})
            expectReadable(QStringLiteral("%1 toastText on toast kind %2").arg(mode).arg(kind),
                           colour("toastText"), app::ToastQueue::colorOf(kind), kText);
    }
}

// The ratio itself, against the figures WCAG gives.
TEST(ContrastRatio, MatchesKnownPairs) {
    EXPECT_NEAR(contrast(Qt::black, Qt::white), 21.0, 0.01);
    EXPECT_NEAR(contrast(Qt::white, Qt::white), 1.0, 0.001);
    EXPECT_NEAR(contrast(QColor(0x9e9e9e), Qt::white), 2.68, 0.01);  // the old dark surface
    EXPECT_NEAR(contrast(QColor(0x777777), Qt::white), 4.48, 0.01);
    EXPECT_EQ(neededFor(14, QFont::Bold), kText);
    EXPECT_EQ(neededFor(19, QFont::Bold), kLarge);
    EXPECT_EQ(neededFor(24, QFont::Normal), kLarge);
}

}  // namespace
