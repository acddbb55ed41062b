// The update command: the check against the maker's server, the new-version label and the
// start of the updater once the program has ended.
#include "quelvar/gui/shell/DlgMain.h"

#include "quelvar/gui/shell/AppGlobals.h"

#include "quelvar/engine/CrawlRunning.h"
#include "quelvar/engine/TextHelpers.h"
#include "quelvar/engine/UpdateCheck.h"

#include "platform/Launcher.h"
#include "platform/MessageBox.h"
#include "platform/SafeFormat.h"
#include "platform/UpdateFileNames.h"

#include "skin/NStaticEx.h"

#include <QFileInfo>

namespace {

platform::MessageAnswer warn(const QString& text, platform::MessageButtons buttons = platform::MessageButtons::Ok)
{
    return platform::showMessage({kProgramCaption, text, buttons, platform::MessageIcon::Warning});
}

QString updaterPath()
{
    return GetModuleFolder() + platform::kUpdaterName;
}

} // namespace

void CDlgMain::CheckForUpdate()
{
    if (g_CrawlRunning.load())
        return;
    CAutoUpdater updater;
    g_CurrentVersion = CAutoUpdater::GetFileVersion(CAutoUpdater::GetModulePath());
    g_UpdateResult = updater.Check(g_CurrentVersion);
    ShowNewVersion(g_UpdateResult == CAutoUpdater::NewerVersion);
    switch (g_UpdateResult) {
    case CAutoUpdater::NewerVersion: StartUpdater(); break;
    case CAutoUpdater::NoConnection:
    case CAutoUpdater::AddressNotOpened: (void)warn(LangText("ID_MESSAGEBOX_UPDATE2")); break;
    case CAutoUpdater::NoNewerVersion: (void)warn(LangText("ID_MESSAGEBOX_UPDATE3")); break;
    default: break; // a failed download or status says nothing
    }
}

// The label shows the newest version update.ini names, once one is known to be newer.
void CDlgMain::ShowNewVersion(bool known)
{
    if (!known) {
        m_versionNew->hide();
        return;
    }
    g_NewVersion = ReadIniString(GetModuleFolder() + platform::kUpdateIni, QStringLiteral("Program"), QStringLiteral("Version"));
    m_versionNew->SetText(platform::safeFormat(LangText("IDC_STC_MAIN_VERSION_NEW"), {g_NewVersion}));
    m_versionNew->adjustSize();
    m_versionNew->show();
    LayoutChildren();
}

void CDlgMain::OnNewVersionLink()
{
    if (g_CrawlRunning.load() || g_UpdateResult != CAutoUpdater::NewerVersion)
        return;
    StartUpdater();
}

// The updater replaces this program's files: the window ends first (the selected project
// saved, the crawlers joined) and the updater starts after, from RunModal.
void CDlgMain::StartUpdater()
{
    if (!QFileInfo(updaterPath()).isFile()) {
        (void)warn(LangText("Update_Error"));
        return;
    }
    if (warn(LangText("Update_need"), platform::MessageButtons::OkCancel) != platform::MessageAnswer::Ok)
        return;
    m_startUpdaterAtEnd = true;
    EndProgram(kUpdaterResult);
}

void CDlgMain::launchUpdater()
{
    m_startUpdaterAtEnd = false;
    if (!platform::startProgram(updaterPath(), {}))
        (void)warn(LangText("Update_Error"));
}
