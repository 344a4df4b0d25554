#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

class QTranslator;

namespace zeltra {

// The message catalogue of the user interface, in English ("en") and Arabic ("ar").
//
// The texts live only in the compiled id-based catalogues under :/i18n
// (zeltra_en.qm, zeltra_ar.qm). Loading a language installs them as the
// application's translators, so C++ (text(), or qtTrId directly) and QML
// (qsTrId("key"), qsTrId("add_Edit").arg(x)) read the very same tables.
// English is always installed beneath the current language: a key the current
// table lacked would answer with its English text, never with the bare key.
//
// A window that shows these texts connects languageChanged to
// QQmlEngine::retranslate so that every qsTrId binding is evaluated again.
//
// Needs the application object: translators can only be installed once it exists.
class Messages : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString language READ language NOTIFY languageChanged)

public:
    static Messages& instance();

    // Loads the catalogue for a locale name: the name as given ("ar_AE"), then its
    // language part alone ("ar"). A name that finds no table leaves English.
    // Returns the language code now current.
    static QString load(const QString& localeName);

    // The language code of the loaded catalogue: "en" or "ar". "en" until a load.
    static QString language();

    // The text of a message key in the current language. A key unknown to every
    // table answers with the key itself.
    static QString text(const char* key);
    static QString text(const QString& key);

    // The message id of a step of the download's progress, whose keys are
    // ids of their own: "ERP" (the whole pass) -> "erpServer",
    // "erp.customersDownloaded" -> "customersDownloaded". Any other key is
    // taken as a message id as it is.
    static QString progressMessageId(const QString& stepKey);
    // The text of such a step in the current language.
    static QString progressText(const QString& stepKey) {
        return text(progressMessageId(stepKey));
    }

    // The two messages with an argument.
    static QString add_Edit(const QString& x);  // "Add/Edit " + x
    static QString name(const QString& x);      // x + "'s name"

Q_SIGNALS:
    void languageChanged(const QString& language);

private:
    Messages() = default;

    // The name of the table that serves a locale name, empty when none does.
    static QString tableNameFor(const QString& localeName);
    QTranslator* table(const QString& name);
    bool install(const QList<QTranslator*>& stack);
    void ensureLoaded();

    QHash<QString, QTranslator*> tables_;  // built on first use and kept
    QList<QTranslator*> installed_;        // lowest first: English, then the current language
    QString language_ = QStringLiteral("en");
};

}  // namespace zeltra
