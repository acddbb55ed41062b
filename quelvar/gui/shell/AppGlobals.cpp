/*
 * Defines the version globals; the update result starts as none newer.
 */
#include "quelvar/gui/shell/AppGlobals.h"

#include "quelvar/engine/UpdateCheck.h"

QString g_CurrentVersion;
QString g_NewVersion;
int g_UpdateResult = CAutoUpdater::NoNewerVersion;
