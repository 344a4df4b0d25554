/*
 * Copies the machine's id and userAgent, the latter as deviceName.
 */
#include "DeviceInfoValue.h"

namespace zeltra::app {

DeviceInfoValue DeviceInfoValue::current() {
    const auto& info = DeviceInfoUpdate::get();
    return DeviceInfoValue{info.deviceId, info.userAgent};
}

}  // namespace zeltra::app
