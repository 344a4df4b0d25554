#pragma once

#include <QString>
#include <QStringList>

namespace zeltra {

// Where this installation keeps its configuration, database and key file.
// With a profile folder (--profile DIR) everything lives in that folder;
// otherwise the XDG locations of the user are used.
class Profile {
public:
    // Parses "--profile DIR" / "--profile=DIR" out of args (removing it) and
    // makes that folder, or the default locations, the current profile.
    // Throws AppError when --profile is given without a folder.
    static void initFromArguments(QStringList& args);
    static void init(const QString& folder = {});
    static const Profile& current();

    bool isFolder() const { return !folder_.isEmpty(); }
    QString folder() const { return folder_; }
    QString settingsFile() const;     // zeltra.ini
    QString databasesFolder() const;  // holds tolvamir.db
    QString keyFile() const;          // master key where no keyring runs
    QString tilesFolder() const;      // the map's tile cache

private:
    QString folder_;
};

// The settings of the installation, read from zeltra.ini.
//   servers/erp            ERP server base address       (default http://127.0.0.1:5080)
//   servers/identity       identity server base address  (default http://127.0.0.1:5080)
//   servers/timeoutMs      transfer time-out of a request (default 60000)
//   notifications/launchUrl address opened from a toast   (default: ERP address + "/erp")
//   map/tileTemplate       tile URL with {z} {x} {y}
//                          (default: OpenStreetMap's standard tile server)
//   map/attribution        the credit shown on the map for other tiles
//                          (OpenStreetMap's own credit is always shown for its tiles)
//   map/userAgent          User-Agent of tile requests
//                          (default "ZeltraStores/" + the project version)
//   secrets/useKeyring     keep the master key in the user's keyring (default true)
//   servers/maxAnswerMiB   largest answer or hub message read, in MiB (default 64)
//   servers/allowPlainHttp allow http:// to another machine (default false)
//   servers/caCertificates PEM file of certificate authorities trusted besides
//                          the system's (default none)
// The tiles of OpenStreetMap's standard map. Its usage policy asks for a
// User-Agent naming the program, cached tiles and its credit on the map.
inline constexpr const char* kOpenStreetMapTiles = "https://tile.openstreetmap.org/{z}/{x}/{y}.png";

struct AppSettings {
    QString erpBaseUrl;
    QString identityBaseUrl;
    int requestTimeoutMs = 60000;
    QString launchUrl;
    QString tileTemplate;
    QString tileUserAgent;
    QString tileAttribution;
    bool useKeyring = true;
    qint64 maxAnswerBytes = qint64(64) * 1024 * 1024;
    bool allowPlainHttp = false;
    QString caCertificates;

    static AppSettings load();
    // Writes one key of zeltra.ini in the current profile.
    static void setValue(const QString& key, const QVariant& value);
};

}  // namespace zeltra
