#pragma once

// Shared by the fuzz targets: quiet Qt diagnostics (they would dominate the run
// time) and the input as Qt byte types.

#include <QByteArray>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>

namespace zeltra::fuzz {

inline void silenceQtMessages() {
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
}

inline QByteArray bytes(const std::uint8_t* data, std::size_t size) {
    // A deep copy: the fuzzer's buffer ends exactly at size, without a terminating zero.
    return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

}  // namespace zeltra::fuzz
