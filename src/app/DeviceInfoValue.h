#pragma once

#include "foundation/DeviceInfo.h"

#include <QMetaType>
#include <QObject>
#include <QString>

namespace zeltra::app {

// The argument of the "login" route: this machine's device id and name, as a
// value QML can hold and read.
struct DeviceInfoValue {
    Q_GADGET
    Q_PROPERTY(QString deviceId MEMBER deviceId)
    Q_PROPERTY(QString deviceName MEMBER deviceName)
public:
    QString deviceId;
    QString deviceName;

    DeviceInfo toDeviceInfo() const { return DeviceInfo{deviceId, deviceName}; }
    // From the machine's device information: its id and its computer name.
    static DeviceInfoValue current();

    friend bool operator==(const DeviceInfoValue& a, const DeviceInfoValue& b) {
        return a.deviceId == b.deviceId && a.deviceName == b.deviceName;
    }
};

}  // namespace zeltra::app

Q_DECLARE_METATYPE(zeltra::app::DeviceInfoValue)
