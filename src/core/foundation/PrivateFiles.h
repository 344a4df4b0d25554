#pragma once

#include <QString>

namespace zeltra {

// Folders and files that hold the user's data and secrets are the user's
// alone, whatever the umask: folders 0700, files 0600.

// Makes `folder` (and its parents) and gives it mode 0700. False when it
// cannot be made.
bool makePrivateFolder(const QString& folder);

// Makes `file` empty when it does not exist, and gives it mode 0600. False
// when it cannot be made or its mode cannot be set.
bool makePrivateFile(const QString& file);

// Gives an existing file mode 0600; nothing when it does not exist.
void keepPrivate(const QString& file);

}  // namespace zeltra
