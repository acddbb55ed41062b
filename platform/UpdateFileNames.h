#pragma once

#include <QString>

namespace platform {

// The updater's executable (the build's target of the same name) and its description file,
// named alike by the programs that fetch the description and the updater that reads it.
inline const QString kUpdaterName = QStringLiteral("update");
inline const QString kUpdateIni = QStringLiteral("update.ini");

} // namespace platform
