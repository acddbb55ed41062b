#pragma once

#include <QString>

namespace platform {

// Full path of the running executable (never the override).
QString programFile();

// Folder of the running executable, absolute, ending with "/".
// Tests point it elsewhere with setProgramFolderOverride.
QString programFolder();

// An empty text removes the override. The folder gets its trailing "/" here.
void setProgramFolderOverride(const QString& folder);

// A path that is not absolute is taken relative to the program folder.
QString resolveInProgramFolder(const QString& path);

} // namespace platform
