/*
 * Decides where settings, databases, the master key and map tiles are kept, and reads and writes
 * the settings file. One profile object shared by the whole process holds a single folder: when it
 * is empty each path comes from the user's standard locations, otherwise it lies under that
 * folder. AppSettings asks the current profile for its ini file at each load and save, so the
 * profile has to be chosen first; settings already loaded do not follow a later change.
 */
#include "Profile.h"

#include "Error.h"
#include "PrivateFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace zeltra {

namespace {
Profile& instance() {
    static Profile p;
    return p;
}
QString trimmedUrl(QString url) {
    while (url.endsWith(QLatin1Char('/'))) url.chop(1);
    return url;
}
}  // namespace

void Profile::initFromArguments(QStringList& args) {
    // "--profile" without a folder after it is refused instead of silently
    // using the default locations (another profile's data and key).
    const auto missing = [] {
        return AppError(QStringLiteral(
            "--profile needs a folder: --profile DIR keeps zeltra.ini, the database and the "
            "key file in DIR"));
    };
    QString folder;
    bool given = false;
    // Takes the first option only and leaves the loop at once, since removing entries shifts the
    // ones behind them.
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--profile")) {
            // "--profile --verbose" counts as a forgotten folder; a folder whose name starts with
            // two dashes can still be given as "--profile=--name".
            if (i + 1 >= args.size() || args[i + 1].isEmpty() ||
                args[i + 1].startsWith(QLatin1String("--")))
                throw missing();
            folder = args[i + 1];
            args.remove(i, 2);
            given = true;
            break;
        }
        if (args[i].startsWith(QLatin1String("--profile="))) {
            folder = args[i].mid(10);
            args.remove(i);
            given = true;
            break;
        }
    }
    // Catches "--profile=" and folders of blanks only; without the option an empty folder selects
    // the standard locations.
    if (given && folder.trimmed().isEmpty()) throw missing();
    init(folder);
}

void Profile::init(const QString& folder) {
    Profile& p = instance();
    // Made absolute so that a later change of the working directory does not move the profile; the
    // keyring entry is named after this path too.
    p.folder_ = folder.isEmpty() ? QString() : QFileInfo(folder).absoluteFilePath();
    if (!p.folder_.isEmpty()) makePrivateFolder(p.folder_);
}

const Profile& Profile::current() {
    return instance();
}

QString Profile::settingsFile() const {
    if (isFolder()) return folder_ + QStringLiteral("/zeltra.ini");
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/zeltra/zeltra.ini");
}

QString Profile::databasesFolder() const {
    if (isFolder()) return folder_ + QStringLiteral("/databases");
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/zeltra/databases");
}

QString Profile::keyFile() const {
    if (isFolder()) return folder_ + QStringLiteral("/master.key");
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/zeltra/master.key");
}

QString Profile::tilesFolder() const {
    if (isFolder()) return folder_ + QStringLiteral("/tiles");
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
           QStringLiteral("/zeltra/tiles");
}

AppSettings AppSettings::load() {
    QSettings ini(Profile::current().settingsFile(), QSettings::IniFormat);
    AppSettings s;
    s.erpBaseUrl = trimmedUrl(ini.value("servers/erp", "http://127.0.0.1:5080").toString());
    s.identityBaseUrl =
        trimmedUrl(ini.value("servers/identity", "http://127.0.0.1:5080").toString());
    s.requestTimeoutMs = ini.value("servers/timeoutMs", 60000).toInt();
    // toInt gives 0 for text that is no number, so "abc" ends at the default just as 0 and -5 do.
    if (s.requestTimeoutMs <= 0) s.requestTimeoutMs = 60000;
    s.launchUrl = ini.value("notifications/launchUrl", s.erpBaseUrl + "/erp").toString();
    s.tileTemplate = ini.value("map/tileTemplate", QString::fromLatin1(kOpenStreetMapTiles)).toString();
    s.tileAttribution = ini.value("map/attribution").toString();
    s.tileUserAgent =
        ini.value("map/userAgent", QStringLiteral("ZeltraStores/" ZELTRA_VERSION)).toString();
    s.useKeyring = ini.value("secrets/useKeyring", true).toBool();
    bool ok = false;
    const double mib = ini.value("servers/maxAnswerMiB", 64).toDouble(&ok);
    // Fractions count: 0.5 gives 524288 bytes. Text, zero and negative numbers leave the 64 MiB
    // the field starts with.
    if (ok && mib > 0) s.maxAnswerBytes = qint64(mib * 1024 * 1024);
    s.allowPlainHttp = ini.value("servers/allowPlainHttp", false).toBool();
    s.caCertificates = ini.value("servers/caCertificates").toString();
    return s;
}

void AppSettings::setValue(const QString& key, const QVariant& value) {
    QSettings ini(Profile::current().settingsFile(), QSettings::IniFormat);
    ini.setValue(key, value);
    ini.sync();
}

}  // namespace zeltra
