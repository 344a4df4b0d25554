/*
 * Finds the compiled table for a locale name, keeps each table it has tried, and installs the
 * chosen one over English. load() works out the whole stack before touching the application and
 * install() swaps it in; the language code and the signal follow only once that has worked. text()
 * brings in English by itself when nothing has been loaded yet.
 */
#include "Messages.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QRegularExpression>
#include <QTranslator>

namespace zeltra {

namespace {

const QString kEnglish = QStringLiteral("en");

QString tablePath(const QString& name) {
    return QStringLiteral(":/i18n/zeltra_%1.qm").arg(name);
}

// "ar_AE" -> "ar"; "ar" stays "ar".
QString languagePart(const QString& localeName) {
    static const QRegularExpression separator(QStringLiteral("[_-]"));
    return localeName.section(separator, 0, 0);
}

}  // namespace

Messages& Messages::instance() {
    static Messages messages;
    return messages;
}

// Tries the full name first, then its language part: "ar-AE" is looked up as "ar-AE" and then as
// "ar". An empty result means that the name is malformed or that neither table exists.
QString Messages::tableNameFor(const QString& localeName) {
    // A locale name only ever names a table; anything else finds none.
    static const QRegularExpression wellFormed(QStringLiteral("^[A-Za-z0-9]+([_-][A-Za-z0-9]+)*$"));
    if (!wellFormed.match(localeName).hasMatch()) return {};
    for (const QString& candidate : {localeName, languagePart(localeName)}) {
        if (QFile::exists(tablePath(candidate))) return candidate;
    }
    return {};
}

QTranslator* Messages::table(const QString& name) {
    if (auto it = tables_.constFind(name); it != tables_.cend()) return it.value();
    auto* translator = new QTranslator(this);
    if (!translator->load(tablePath(name))) {
        qWarning() << "zeltra: message table could not be read:" << tablePath(name);
        delete translator;
        translator = nullptr;
    }
    // A table that failed to load is kept as null, so it is tried and warned about only once.
    tables_.insert(name, translator);
    return translator;
}

bool Messages::install(const QList<QTranslator*>& stack) {
    // Installing or removing a translator sends LanguageChange events, so an unchanged stack is
    // left alone.
    if (stack == installed_) return true;
    if (!QCoreApplication::instance()) {
        qWarning() << "zeltra: message tables need the application object";
        return false;
    }
    for (auto it = installed_.crbegin(); it != installed_.crend(); ++it) {
        QCoreApplication::removeTranslator(*it);
    }
    // The translator installed last is asked first, so English goes in first.
    for (QTranslator* translator : stack) QCoreApplication::installTranslator(translator);
    installed_ = stack;
    return true;
}

void Messages::ensureLoaded() {
    // Without the application object nothing is installed, and a later text() tries again.
    if (!installed_.isEmpty() || !QCoreApplication::instance()) return;
    if (QTranslator* english = table(kEnglish)) install({english});
}

QString Messages::load(const QString& localeName) {
    Messages& self = instance();
    const QString found = tableNameFor(localeName);

    QList<QTranslator*> stack;
    if (QTranslator* english = self.table(kEnglish)) stack.append(english);
    QString language = kEnglish;
    if (!found.isEmpty() && found != kEnglish) {
        if (QTranslator* current = self.table(found)) {
            stack.append(current);
            language = languagePart(found);
        }
    }

    // Must be compared before install(), which overwrites installed_. Loading "ar" twice thus
    // signals once.
    const bool changed = stack != self.installed_;
    if (!self.install(stack)) return self.language_;
    // Set before the signal, so a slot that reads language() already gets the new code.
    self.language_ = language;
    if (changed) Q_EMIT self.languageChanged(language);
    return language;
}

QString Messages::language() {
    return instance().language_;
}

QString Messages::text(const char* key) {
    instance().ensureLoaded();
    return qtTrId(key);
}

QString Messages::text(const QString& key) {
    // The temporary byte array lives until the call returns, so the pointer stays valid
    // throughout.
    return text(key.toUtf8().constData());
}

QString Messages::progressMessageId(const QString& stepKey) {
    static const QString kErpPrefix = QStringLiteral("erp.");
    if (stepKey == QLatin1String("ERP")) return QStringLiteral("erpServer");
    if (stepKey.startsWith(kErpPrefix)) return stepKey.mid(kErpPrefix.size());
    return stepKey;
}

QString Messages::add_Edit(const QString& x) {
    return text("add_Edit").arg(x);
}

QString Messages::name(const QString& x) {
    return text("name").arg(x);
}

}  // namespace zeltra
