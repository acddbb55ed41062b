#pragma once

#include <QString>

// What start-up and the update command learn about versions, read by the main window. GUI
// thread only.
extern QString g_CurrentVersion; // this program's version
extern QString g_NewVersion; // the newest published version, once one is known
extern int g_UpdateResult; // the last update check's CAutoUpdater::Result; 7 (none newer) at start

// The caption of the program's message boxes.
inline const QString kProgramCaption = QStringLiteral("Quelvar");
