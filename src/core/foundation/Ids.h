#pragma once

#include <QString>
#include <QUuid>

namespace zeltra {

// A new random identifier: version-4 UUID, 36 lower-case characters.
inline QString getNewId() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
}

}  // namespace zeltra
