// The common inputs bound to a screen-state object: what they show, and what
// they send back when a person types, chooses or toggles.

#include "FieldText.h"
#include "FormBloc.h"
#include "ToastQueue.h"
#include "UiHarness.h"
#include "business/framework/FilteredListBloc.h"
#include "foundation/Toast.h"

#include <QQmlContext>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace zeltra;
using namespace zeltra::uitest;
using namespace Qt::StringLiterals;

namespace {

class ControlsTest : public ::testing::Test {
protected:
    Services services;
    QQmlEngine engine;
    QQuickWindow window;
    FormBloc bloc;
    std::unique_ptr<QQuickItem> item;

    ControlsTest() {
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        window.resize(600, 800);
        window.show();
        window.requestActivate();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // Creates one control from its QML text, with `bloc` in reach.
    QQuickItem* load(const QString& control) {
        QQmlComponent component(&engine);
        component.setData(("import QtQuick\nimport Zeltra\n" + control).toUtf8(), QUrl());
        QVariantMap initial{{QStringLiteral("width"), 500}};
        auto* context = new QQmlContext(&engine, &engine);
        context->setContextProperty(QStringLiteral("bloc"), &bloc);
        QObject* created = component.beginCreate(context);
        if (!created) {
            ADD_FAILURE() << component.errorString().toStdString();
            return nullptr;
        }
        component.setInitialProperties(created, initial);
        component.completeCreate();
        item.reset(qobject_cast<QQuickItem*>(created));
        item->setParentItem(window.contentItem());
        EXPECT_TRUE(drainPosted());  // the values the control asked for
        return item.get();
    }

    QQuickItem* editor() { return qvariant_cast<QQuickItem*>(item->property("editor")); }

    // Empties the field as a person would, then types.
    void type(const QString& text) {
        editor()->forceActiveFocus();
        QTest::keyClick(&window, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(&window, Qt::Key_Backspace);
        for (const QChar ch : text) {
            if (ch.unicode() < 0x80)
                QTest::keyClick(&window, ch.toLatin1());
            else  // an Arabic keyboard's digit or decimal mark
                QTest::sendKeyEvent(QTest::Click, &window, Qt::Key_unknown, QString(ch),
                                    Qt::NoModifier);
        }
        EXPECT_TRUE(drainPosted());  // what was sent has come back through the field
    }

    QQuickItem* combo() { return qvariant_cast<QQuickItem*>(item->property("comboBox")); }
    QStringList comboTexts() {
        QStringList texts;
        auto* options = qvariant_cast<QObject*>(item->property("options"));
        const int n = options ? options->property("count").toInt() : 0;
        for (int i = 0; i < n; ++i) {
            QString text;
            QMetaObject::invokeMethod(options, "textAt", Q_RETURN_ARG(QString, text),
                                      Q_ARG(int, i));
            texts << text;
        }
        return texts;
    }
};

TEST_F(ControlsTest, InputSendsTheTypedTextAsItsKindOfValue) {
    // `sent`: the value sent for the whole text; undefined when the text is no
    // value of the kind: then nothing is sent for it, the field keeps the text
    // and says why under it.
    const QString intInput =
        QStringLiteral(R"(Input { valueType: "int"; value: bloc.count; setter: bloc.changeCount })");
    const QString realInput =
        QStringLiteral(R"(Input { valueType: "real"; value: bloc.price; setter: bloc.changePrice })");
    const struct {
        QString control;
        const char* field;
        QString initialText;
        QString typed;
        QVariant sent;
    } cases[] = {
        {intInput, "count", "7", "12", 12},
        {intInput, "count", "7", "-5", -5},
        {intInput, "count", "7", u"\u0661\u0662"_qs, 12},  // Arabic-Indic digits
        {intInput, "count", "7", u"\u06F4\u06F5"_qs, 45},  // Eastern Arabic-Indic digits
        {intInput, "count", "7", "12a", {}},
        {intInput, "count", "7", "abc5000", {}},
        {intInput, "count", "7", "1.5", {}},
        {intInput, "count", "7", "", {}},
        {realInput, "price", "2.0", "2.5", 2.5},
        {realInput, "price", "2.0", u"\u0661\u0662\u066B\u0665"_qs, 12.5},  // Arabic decimal mark
        {realInput, "price", "2.0", u"1\u066B25"_qs, 1.25},
        {realInput, "price", "2.0", "twelve", {}},
        {realInput, "price", "2.0", "2.5.1", {}},
        {realInput, "price", "2.0", "1,500", {}},  // a grouping mark is not a decimal mark
        {realInput, "price", "2.0", "1e5", {}},
        {QStringLiteral(R"(Input { value: bloc.name; setter: bloc.changeName })"), "name", "Ali",
         "Sara", QStringLiteral("Sara")},
        {QStringLiteral(
             R"(Input { obscureText: true; value: bloc.name; setter: bloc.changeName })"),
         "name", "Ali", "secret", QStringLiteral("secret")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.control.toStdString() + " typed " + c.typed.toStdString());
        // Each case starts again from the values above.
        item.reset();
        bloc.count_.add(7);
        bloc.price_.add(2);
        bloc.name_.add(QStringLiteral("Ali"));
        ASSERT_TRUE(drainPosted());
        bloc.calls.clear();

        ASSERT_TRUE(load(c.control));
        ASSERT_TRUE(waitUntil([&] { return editor() != nullptr; }));
        EXPECT_EQ(editor()->property("text").toString(), c.initialText);
        EXPECT_TRUE(bloc.calls.empty());  // filling the field is no change
        EXPECT_EQ(item->property("problem").toString(), QString());

        type(c.typed);
        EXPECT_EQ(editor()->property("text").toString(), c.typed);
        const auto sent = bloc.callsOf(QString::fromLatin1(c.field));
        const QString problem = item->property("problem").toString();
        if (c.sent.isValid()) {
            ASSERT_FALSE(sent.isEmpty());
            EXPECT_EQ(sent.last(), c.sent);
            EXPECT_EQ(problem, QString());
        } else {
            // Never a value the user did not write: no 0 for "twelve".
            for (const auto& v : sent) EXPECT_NE(v.toDouble(), 0.0) << v.toString().toStdString();
            EXPECT_FALSE(problem.isEmpty());
            auto* shown = Window::findVisual(item.get(), QStringLiteral("fieldProblem"));
            ASSERT_TRUE(shown);
            EXPECT_EQ(shown->property("text").toString(), problem);
            EXPECT_TRUE(shown->isVisible());
        }
    }
}

// An editor's Save with a field that reads as no number: nothing is saved and
// the message names the field; once corrected, the save goes through and is
// answered with "Saved" (and the editor closes, see the walk-through).
TEST_F(ControlsTest, EditorRefusesToSaveAWrongNumberNamingTheField) {
    bloc.count_.add(7);
    bloc.price_.add(2);
    bloc.name_.add(QStringLiteral("Tea"));
    Window w(QStringLiteral("en"));
    ASSERT_TRUE(w.started());
    QSignalSpy toasts(&ToastBus::instance(), &ToastBus::toastRequested);
    QQmlComponent component(w.engine());
    component.setData(R"(import QtQuick
import Zeltra
EditorPage {
    id: page
    width: 500; height: 700
    Input { objectName: "nameInput"; label: "Name"; value: page.editor.name
            setter: page.editor.changeName }
    Input { objectName: "priceInput"; label: "Price"; valueType: "real"
            value: page.editor.price; setter: page.editor.changePrice }
})",
                      QUrl());
    auto* context = new QQmlContext(w.engine(), w.engine());
    QObject* created = component.beginCreate(context);
    ASSERT_TRUE(created) << component.errorString().toStdString();
    created->setProperty("editor", QVariant::fromValue<QObject*>(&bloc));
    component.completeCreate();
    std::unique_ptr<QQuickItem> page(qobject_cast<QQuickItem*>(created));
    page->setParentItem(w.window()->contentItem());
    ASSERT_TRUE(drainPosted());

    auto* price = Window::findVisual(page.get(), QStringLiteral("priceInput"));
    ASSERT_TRUE(price);
    ASSERT_TRUE(waitUntil([&] { return qvariant_cast<QQuickItem*>(price->property("editor")); }));
    auto* field = qvariant_cast<QQuickItem*>(price->property("editor"));
    field->setProperty("text", QStringLiteral("twelve"));
    ASSERT_TRUE(drainPosted());
    EXPECT_TRUE(bloc.callsOf(QStringLiteral("price")).isEmpty());

    QMetaObject::invokeMethod(page.get(), "trySave");
    ASSERT_TRUE(drainPosted());
    EXPECT_EQ(bloc.saves, 0);
    ASSERT_EQ(toasts.size(), 1);
    EXPECT_EQ(toasts[0][0].toInt(), int(ToastBus::Danger));
    const QString refusal = toasts[0][1].toString();
    EXPECT_TRUE(refusal.contains(QStringLiteral("Price"))) << refusal.toStdString();
    EXPECT_TRUE(refusal.contains(
        app::FieldText::problem(QStringLiteral("twelve"), QStringLiteral("real"))));

    field->setProperty("text", QStringLiteral("12.5"));
    ASSERT_TRUE(drainPosted());
    EXPECT_EQ(bloc.callsOf(QStringLiteral("price")).last(), 12.5);
    bloc.saveWrites = true;
    QMetaObject::invokeMethod(page.get(), "trySave");
    ASSERT_TRUE(drainPosted());
    EXPECT_EQ(bloc.saves, 1);
    ASSERT_EQ(toasts.size(), 2);
    EXPECT_EQ(toasts[1][0].toInt(), int(ToastBus::Success));
    EXPECT_EQ(toasts[1][1].toString(), QStringLiteral("Saved"));
}

TEST_F(ControlsTest, InputStartsFromTheFirstValueAndKeepsWhatIsTyped) {
    ASSERT_TRUE(load(
        R"(Input { label: "Count"; valueType: "int"; value: bloc.count; setter: bloc.changeCount })"));
    // Nothing delivered yet: a progress indicator instead of the field.
    EXPECT_EQ(editor(), nullptr);

    bloc.count_.add(3);
    ASSERT_TRUE(waitUntil([&] { return editor() != nullptr; }));
    EXPECT_EQ(editor()->property("text").toString(), QStringLiteral("3"));

    type(QStringLiteral("41"));
    bloc.count_.add(99);  // a later value does not replace the text
    ASSERT_TRUE(drainPosted());
    EXPECT_EQ(editor()->property("text").toString(), QStringLiteral("41"));
}

TEST_F(ControlsTest, InputFilterKeepsOnlyAllowedCharacters) {
    bloc.name_.add(QString());
    ASSERT_TRUE(
        load(R"(Input { inputFilter: /[0-9]/; value: bloc.name; setter: bloc.changeName })"));
    type(QStringLiteral("1a2-b"));
    EXPECT_EQ(editor()->property("text").toString(), QStringLiteral("12"));
    const auto sent = bloc.callsOf(QStringLiteral("name"));
    ASSERT_FALSE(sent.isEmpty());
    EXPECT_EQ(sent.last(), QStringLiteral("12"));
    for (const auto& v : sent)
        EXPECT_TRUE(QStringList({"1", "12"}).contains(v.toString())) << v.toString().toStdString();
}

TEST_F(ControlsTest, SelectShowsTheFirstOptionForZeroAndSendsItOnce) {
    bloc.choice_.add(0);
    ASSERT_TRUE(
        load(R"(Select { value: bloc.choice; items: bloc.options; setter: bloc.changeChoice })"));
    EXPECT_FALSE(combo()->isVisible());  // no options yet

    bloc.options_.add(optionsOf({{3, QStringLiteral("three")}, {5, QStringLiteral("five")}}));
    ASSERT_TRUE(waitUntil([&] { return !bloc.callsOf(QStringLiteral("choice")).isEmpty(); }));
    ASSERT_TRUE(drainPosted());  // the value comes back through the field
    EXPECT_EQ(bloc.callsOf(QStringLiteral("choice")), QVariantList{3});
    EXPECT_EQ(combo()->property("currentIndex").toInt(), 0);
    EXPECT_EQ(combo()->property("displayText").toString(), QStringLiteral("three"));

    // A choice goes to the field, and the drop-down shows what the field holds.
    QMetaObject::invokeMethod(combo(), "activated", Q_ARG(int, 1));
    ASSERT_TRUE(waitUntil([&] { return combo()->property("currentIndex").toInt() == 1; }));
    EXPECT_EQ(bloc.callsOf(QStringLiteral("choice")), (QVariantList{3, 5}));
}

// A name with "&" ("Dairy & Eggs") reads as it is in the box and in the open
// list, for the short drop-down and for the searchable one: not taken for a
// keyboard mnemonic (which hides the "&" and underlines the next letter).
TEST_F(ControlsTest, SelectShowsAnAmpersandAsItIs) {
    const QString name = QStringLiteral("Dairy & Eggs");
    // The texts drawn under an item, as the text items hold them.
    const auto drawn = [](QQuickItem* root) {
        QStringList texts;
        std::function<void(QQuickItem*)> walk = [&](QQuickItem* i) {
            if (i->isVisible() && i->inherits("QQuickText")) texts << i->property("text").toString();
            for (auto* c : i->childItems()) walk(c);
        };
        walk(root);
        return texts;
    };
    for (const bool searchable : {false, true}) {
        SCOPED_TRACE(searchable ? "searchable" : "short list");
        bloc.choice_.add(7);
        bloc.options_.add(optionsOf({{7, name}, {8, QStringLiteral("Tea")}}));
        ASSERT_TRUE(load(QStringLiteral("Select { value: bloc.choice; items: bloc.options; "
                                        "setter: bloc.changeChoice; searchable: %1 }")
                             .arg(searchable ? "true" : "false")));
        ASSERT_TRUE(waitUntil([&] { return combo()->isVisible(); }));
        EXPECT_TRUE(drawn(combo()).contains(name)) << drawn(combo()).join('|').toStdString();

        // The list of choices, opened as a click on the box opens it.
        QQuickItem* popupItem = nullptr;
        if (searchable) {
            QObject* popup = nullptr;
            for (auto* o : item->findChildren<QObject*>())
                if (o->inherits("QQuickPopup")) popup = o;
            ASSERT_NE(popup, nullptr);
            QMetaObject::invokeMethod(popup, "open");
            popupItem = qvariant_cast<QQuickItem*>(popup->property("contentItem"));
        } else {
            auto* popup = qvariant_cast<QObject*>(combo()->property("popup"));
            ASSERT_NE(popup, nullptr);
            QMetaObject::invokeMethod(popup, "open");
            popupItem = qvariant_cast<QQuickItem*>(popup->property("contentItem"));
        }
        ASSERT_NE(popupItem, nullptr);
        EXPECT_TRUE(waitUntil([&] { return drawn(popupItem).contains(name); }))
            << drawn(popupItem).join('|').toStdString();
        item.reset();
    }
}

TEST_F(ControlsTest, SelectPlaceholderRules) {
    const QString placeholder = QStringLiteral("defaultItem: ({ value: %1, text: \"-------\" })");
    const struct {
        const char* what;
        QString control;
        QVariant value;
        QVariantList options;
        QStringList shown;
        QVariantList autoSent;
    } cases[] = {
        {"optional: placeholder always first",
         R"(Select { optional: true; value: bloc.choice; items: bloc.options; setter: bloc.changeChoice; )" +
             placeholder.arg("null") + " }",
         QVariant::fromValue(nullptr),
         optionsOf({{1, "one"}, {2, "two"}}),
         {"-------", "one", "two"},
         {}},
        {"required with options: no placeholder",
         R"(Select { value: bloc.choice; items: bloc.options; setter: bloc.changeChoice; )" +
             placeholder.arg(0) + " }",
         2,
         optionsOf({{1, "one"}, {2, "two"}}),
         {"one", "two"},
         {}},
        {"required without options: only the placeholder",
         R"(Select { value: bloc.choice; items: bloc.options; setter: bloc.changeChoice; )" +
             placeholder.arg(-1) + " }",
         0,
         {},
         {"-------"},
         {-1}},
        {"optional with a 0 option: no placeholder",
         R"(Select { optional: true; value: bloc.choice; items: bloc.options; setter: bloc.changeChoice; )" +
             placeholder.arg("null") + " }",
         QVariant::fromValue(nullptr),
         optionsOf({{0, "zero"}, {2, "two"}}),
         {"zero", "two"},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        item.reset();  // the previous control would react to the new values
        bloc.calls.clear();
        bloc.choice_.add(c.value);
        bloc.options_.add(c.options);
        ASSERT_TRUE(drainPosted());
        ASSERT_TRUE(load(c.control));
        EXPECT_TRUE(waitUntil([&] { return comboTexts() == c.shown; }));
        ASSERT_TRUE(drainPosted());  // what the control sends by itself has come back
        EXPECT_EQ(comboTexts(), c.shown);
        EXPECT_EQ(bloc.callsOf(QStringLiteral("choice")), c.autoSent);
    }

    // Choosing the placeholder of an optional field sends "no value".
    item.reset();
    bloc.calls.clear();
    bloc.choice_.add(2);
    bloc.options_.add(optionsOf({{1, "one"}, {2, "two"}}));
    ASSERT_TRUE(drainPosted());
    ASSERT_TRUE(load(
        R"(Select { optional: true; value: bloc.choice; items: bloc.options; setter: bloc.changeChoice; )" +
        placeholder.arg("null") + " }"));
    EXPECT_TRUE(waitUntil([&] { return combo()->property("currentIndex").toInt() == 2; }));
    QMetaObject::invokeMethod(combo(), "activated", Q_ARG(int, 0));
    const auto sent = bloc.callsOf(QStringLiteral("choice"));
    ASSERT_EQ(sent.size(), 1);
    EXPECT_TRUE(sent.first().isNull());
}

TEST_F(ControlsTest, SelectWithoutSetterIsDisabledAndShowsErrors) {
    bloc.choice_.add(5);
    bloc.options_.add(optionsOf({{3, "three"}, {5, "five"}}));
    ASSERT_TRUE(drainPosted());
    ASSERT_TRUE(load(R"(Select { value: bloc.choice; items: bloc.options })"));
    EXPECT_FALSE(combo()->property("enabled").toBool());
    EXPECT_TRUE(waitUntil([&] { return combo()->property("currentIndex").toInt() == 1; }));

    item->setProperty("hasError", true);
    EXPECT_FALSE(combo()->isVisible());
}

TEST_F(ControlsTest, CheckboxShowsOnUntilValuedAndOnlyWhatTheFieldSays) {
    ASSERT_TRUE(
        load(R"(CheckboxInput { label: "Ship"; value: bloc.flag; setter: bloc.changeFlag })"));
    auto* toggle = qvariant_cast<QQuickItem*>(item->property("toggle"));
    EXPECT_TRUE(toggle->property("checked").toBool());  // no value yet: on

    QTest::mouseClick(&window, Qt::LeftButton, Qt::NoModifier, centreOf(toggle));
    ASSERT_TRUE(waitUntil([&] { return !bloc.callsOf(QStringLiteral("flag")).isEmpty(); }));
    ASSERT_TRUE(drainPosted());
    EXPECT_EQ(bloc.callsOf(QStringLiteral("flag")), QVariantList{false});
    EXPECT_TRUE(toggle->property("checked").toBool());  // the field did not change

    bloc.flag_.add(false);
    EXPECT_TRUE(waitUntil([&] { return !toggle->property("checked").toBool(); }));
}

TEST_F(ControlsTest, ToggleableShowsItsSectionOnlyWhileTheHeaderIsTrue) {
    ASSERT_TRUE(load(R"(Toggleable {
        header: CheckboxInput { label: "Ship"; value: bloc.flag }
        Rectangle { width: 100; height: 40 }
    })"));
    auto* section = item->findChild<QQuickItem*>(QStringLiteral("toggleableSection"));
    ASSERT_NE(section, nullptr);
    EXPECT_FALSE(section->isVisible());  // hidden while the field has no value
    for (bool value : {true, false, true}) {
        bloc.flag_.add(value);
        EXPECT_TRUE(waitUntil([&] { return section->isVisible() == value; })) << value;
    }
}

TEST_F(ControlsTest, ListCardEditButtonFiresEdit) {
    ASSERT_TRUE(load(R"(ListCardItem { Text { text: "Palm Market" } })"));
    QSignalSpy edits(item.get(), SIGNAL(edit()));
    auto* button = item->findChild<QQuickItem*>(QStringLiteral("editButton"));
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isVisible());
    QTest::mouseClick(&window, Qt::LeftButton, Qt::NoModifier, centreOf(button));
    EXPECT_EQ(edits.count(), 1);
    // Where the user may not edit, there is no button to press.
    item->setProperty("showEdit", false);
    EXPECT_FALSE(button->isVisible());
}

// After a save the list brings the saved row into view: a new row once the
// list has read it, an edited one at once and again after the new read; then
// the list is the user's again.
TEST_F(ControlsTest, StreamListBringsTheSavedRowIntoView) {
    RowListModel<StoreCustomerListModel> rows;
    auto* context = engine.rootContext();
    context->setContextProperty(QStringLiteral("rows"), &rows);
    ASSERT_TRUE(load(R"(RenderStreamList {
        height: 400
        state: ({ kind: 1, success: true, failure: false, loading: false, partialSuccess: false })
        model: rows
        delegate: Rectangle {
            required property var model
            objectName: "row_" + model.objectGuid
            width: 400; height: 60
        }
    })"));
    auto* view = qvariant_cast<QQuickItem*>(item->property("view"));
    ASSERT_NE(view, nullptr);
    const auto inView = [&](const QString& guid) {
        auto* row = Window::findVisual(view, QStringLiteral("row_") + guid);
        if (!row || !row->isVisible()) return false;
        const double top = row->mapToItem(view, QPointF(0, 0)).y();
        return top >= 0 && top + row->height() <= view->height();
    };
    // The key comes first; the rows (300, the saved one far down) after it.
    item->setProperty("showRow", QStringLiteral("g250"));
    RowListModel<StoreCustomerListModel>::Rows list;
    for (int i = 0; i < 300; ++i)
        list.push_back({QStringLiteral("g%1").arg(i), QStringLiteral("Row %1").arg(i), true});
    rows.setRows(makeSnapshot(std::move(list)));
    EXPECT_TRUE(waitUntil([&] { return inView(QStringLiteral("g250")); }));
    // Shown once: the user scrolls away and a new read of the rows leaves it.
    QMetaObject::invokeMethod(view, "positionViewAtBeginning");
    ASSERT_TRUE(waitUntil([&] { return inView(QStringLiteral("g0")); }));
    rows.setRows(rows.rows());
    EXPECT_TRUE(drainPosted());
    EXPECT_TRUE(waitUntil([&] { return inView(QStringLiteral("g0")); }));
    // A key no row has does nothing; an existing one is shown at once.
    item->setProperty("showRow", QStringLiteral("nowhere"));
    EXPECT_TRUE(drainPosted());
    EXPECT_TRUE(waitUntil([&] { return inView(QStringLiteral("g0")); }));
    // An edited row: shown at once from the rows there, and again after the
    // list has read its rows anew (which starts it at the top); then left.
    item->setProperty("showRow", QStringLiteral("g120"));
    EXPECT_TRUE(waitUntil([&] { return inView(QStringLiteral("g120")); }));
    rows.setRows(rows.rows());
    EXPECT_TRUE(waitUntil([&] { return inView(QStringLiteral("g120")); }));
    QMetaObject::invokeMethod(view, "positionViewAtBeginning");
    ASSERT_TRUE(waitUntil([&] { return inView(QStringLiteral("g0")); }));
    rows.setRows(rows.rows());
    EXPECT_TRUE(drainPosted());
    EXPECT_TRUE(waitUntil([&] { return inView(QStringLiteral("g0")); }));
}

}  // namespace
