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
    // Bytes written as "[164, 0, 0]".
    static QString formatBytes(const QByteArray& bytes);
};

// The pair handed to the sign-in screen: device id and device (computer) name.
struct DeviceInfo {
    QString deviceId;
    QString deviceName;
};

}  // namespace zeltra
