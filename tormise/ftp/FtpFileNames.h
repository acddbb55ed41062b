/*
 * Paths relative to the program folder that the FTP client reads and writes, each spelled once and
 * all below the "ftp" folder, with the settings section name kept beside them.
 */
#pragma once

#include "platform/UpdateFileNames.h"

#include <QString>

// Files and folders of the FTP client, relative to the program folder, spelled once.
namespace ftpfiles {
inline const QString kFtpFolder = QStringLiteral("ftp");
inline const QString kSettingsIni = QStringLiteral("ftp/settings.ini");
inline const QString kSettingsSection = QStringLiteral("System Setting");
inline const QString kLanguageFolder = QStringLiteral("ftp/language");
inline const QString kParameterFolder = QStringLiteral("ftp/parameter");
inline const QString kSiteTable = QStringLiteral("ftp/parameter/tree.dat");
inline const QString kGroupTable = QStringLiteral("ftp/parameter/grp.dat");
inline const QString kSourceHistory = QStringLiteral("ftp/parameter/fr.dat");
inline const QString kDestinationHistory = QStringLiteral("ftp/parameter/to.dat");
inline const QString kQueueFile = QStringLiteral("ftp/parameter/queue.dat");
inline const QString kScriptFolder = QStringLiteral("ftp/jb");
inline const QString kLogFile = QStringLiteral("ftp/Log.txt");
// These two join the ftp folder with names the platform layer supplies, so they keep the same
// relative form as the literal paths above.
inline const QString kUpdateIni = kFtpFolder + u'/' + platform::kUpdateIni;
inline const QString kUpdater = kFtpFolder + u'/' + platform::kUpdaterName;
} // namespace ftpfiles
