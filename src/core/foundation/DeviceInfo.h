#pragma once

#include <QByteArray>
#include <QString>

namespace zeltra {

// What the system tells its servers about this installation.
struct DeviceInfoUpdate {
    QString deviceId;
    QString browserId;
    QString appName;
    QString appVersion;
    QString userAgent;
    QString operatingSystem;
    QString deviceFingerprint;

    // Computed from the machine on first use, then kept for the process.
    static const DeviceInfoUpdate& get();
    // Builds the record from explicit sources (tests, and get()).
    static DeviceInfoUpdate fromSources(const QString& machineId, const QString& hostName,
                                        const QString& productId, const QByteArray& fingerprint);
    // The id this program gives the servers for a machine id: a keyed hash
    // (HMAC-SHA-256 keyed by the machine id over this program's own id, cut
    // to 128 bits, 32 hex digits), the same on every run and from which the
    // machine id cannot be read back; other programs see other ids.
    static QString appSpecificId(const QString& machineId);
    // Bytes written as "[164, 0, 0]".
    static QString formatBytes(const QByteArray& bytes);
};

// The pair handed to the sign-in screen: device id and device (computer) name.
struct DeviceInfo {
    QString deviceId;
    QString deviceName;
};

}  // namespace zeltra
