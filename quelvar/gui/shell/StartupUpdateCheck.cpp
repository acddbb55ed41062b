// The update check while the splash is up.
#include "quelvar/gui/shell/SiteMapApp.h"

#include "quelvar/gui/shell/AppGlobals.h"

#include "quelvar/engine/FileNames.h"
#include "quelvar/engine/TextHelpers.h"
#include "quelvar/engine/UpdateCheck.h"

#include "platform/Clock.h"
#include "platform/UpdateFileNames.h"

#include <QFileInfo>

namespace {

constexpr qint64 kDescriptionMaxAgeSeconds = 15 * 24 * 60 * 60;

// Without automatic checks, a check still runs when update.ini is missing or older than 15
// days, so a newer version is heard of at least that often.
bool descriptionIsStale()
{
    const QFileInfo description(GetModuleFolder() + platform::kUpdateIni);
    if (!description.isFile())
        return true;
    const qint64 written = description.lastModified().toSecsSinceEpoch();
    const qint64 now = platform::wallNow().toSecsSinceEpoch();
    return now - written > kDescriptionMaxAgeSeconds;
}

} // namespace

int CSiteMapApp::StartupUpdateCheck(int)
{
    const int autoUpdate = ReadIniInt(files::kSettingsIni, files::kSettingsSection, QStringLiteral("Is_Auto_Update"));
    CAutoUpdater updater;
    g_CurrentVersion = CAutoUpdater::GetFileVersion(CAutoUpdater::GetModulePath());
    int result = CAutoUpdater::NoNewerVersion;
    if (autoUpdate != 0 || descriptionIsStale())
        result = updater.Check(g_CurrentVersion);
    g_UpdateResult = result;
    return 0;
}
