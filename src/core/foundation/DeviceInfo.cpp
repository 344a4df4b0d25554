#include "DeviceInfo.h"

#include <QCryptographicHash>
#include <QFile>
#include <QMessageAuthenticationCode>
#include <QSysInfo>

namespace zeltra {

namespace {
QString readFirstLine(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readLine()).trimmed();
}
}  // namespace

QString DeviceInfoUpdate::formatBytes(const QByteArray& bytes) {
    QStringList parts;
    parts.reserve(bytes.size());
    for (char c : bytes) parts << QString::number(static_cast<unsigned char>(c));
    return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
}

QString DeviceInfoUpdate::appSpecificId(const QString& machineId) {
    // This program's own id: fixed, never changed (the servers know devices by it).
    static const QByteArray kApplicationId = QByteArray::fromHex("5c1f0d8e7a2b4c39b6e1f04d2a9c7e13");
    const QByteArray key = QByteArray::fromHex(machineId.toLatin1()).isEmpty()
                               ? machineId.toUtf8()
                               : QByteArray::fromHex(machineId.toLatin1());
    return QString::fromLatin1(
        QMessageAuthenticationCode::hash(kApplicationId, key, QCryptographicHash::Sha256)
            .left(16)
            .toHex());
}

DeviceInfoUpdate DeviceInfoUpdate::fromSources(const QString& machineId, const QString& hostName,
                                               const QString& productId,
                                               const QByteArray& fingerprint) {
    DeviceInfoUpdate d;
    d.deviceId = machineId;
    d.browserId = productId;
    d.appName = QStringLiteral("Tolvamir_ERP");
    d.appVersion = QStringLiteral(ZELTRA_VERSION);  // the project version
    d.userAgent = hostName;
    d.operatingSystem = QStringLiteral("windows");
    d.deviceFingerprint = formatBytes(fingerprint);
    return d;
}

const DeviceInfoUpdate& DeviceInfoUpdate::get() {
    static const DeviceInfoUpdate info = [] {
        QString machineId = readFirstLine(QStringLiteral("/etc/machine-id"));
        if (machineId.isEmpty())
            machineId = readFirstLine(QStringLiteral("/var/lib/dbus/machine-id"));
        if (machineId.isEmpty()) machineId = QString::fromLatin1(QSysInfo::machineUniqueId());
        // The DMI product UUID needs root on most systems; the product name is
        // readable by everybody.
        QString productId = readFirstLine(QStringLiteral("/sys/class/dmi/id/product_uuid"));
        if (productId.isEmpty())
            productId = readFirstLine(QStringLiteral("/sys/class/dmi/id/product_name"));
        // Never the machine id itself: an id of this program's own derived
        // from it. Its 16 bytes are the fingerprint.
        const QString id = appSpecificId(machineId);
        const QByteArray fingerprint = QByteArray::fromHex(id.toLatin1());
        return fromSources(id, QSysInfo::machineHostName(), productId, fingerprint);
    }();
    return info;
}

}  // namespace zeltra
