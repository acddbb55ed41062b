// Quelvar's start-up over a Product folder of 50 groups, 1,000 projects and 20,000 stored
// runs: the time from the start to the main window shown with its tree, beside the time the
// tree loader alone takes to read the same tag files (and beside plain reads of their
// bytes), in the same run. The splash's fixed second is left out of the start-up time and
// named on its own.
#include "quelvar/gui/shell/DlgMain.h"
#include "quelvar/gui/shell/MyTreeCtrl.h"
#include "quelvar/gui/shell/SiteMapApp.h"

#include "quelvar/engine/FileNames.h"
#include "quelvar/engine/ProductFolder.h"
#include "quelvar/engine/RecordLists.h"
#include "quelvar/engine/TextHelpers.h"

#include "platform/Clock.h"
#include "platform/IniFile.h"
#include "platform/ProgramFolder.h"
#include "platform/SingleInstance.h"

#include "skin/Artwork.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kGroups = 50;
constexpr int kProjectsPerGroup = 20;
constexpr int kRunsPerProject = 20;
constexpr int kRounds = 5;

QString id(int n)
{
    return QStringLiteral("2026%1").arg(n, 13, 10, QLatin1Char('0'));
}

bool layOut(const QString& folder)
{
    int n = 0;
    for (int g = 0; g < kGroups; ++g) {
        CMyObject group;
        group.Name = QStringLiteral("Group %1").arg(g);
        const QString groupFolder = folder + "/Product/" + id(++n);
        if (!QDir().mkpath(groupFolder) || !CreateTagFile(groupFolder + "/Group.dat", group, kGroupDatTags))
            return false;
        for (int p = 0; p < kProjectsPerGroup; ++p) {
            CMyObject project;
            project.Name = QStringLiteral("site%1-%2.example").arg(g).arg(p);
            project.URL = "http://" + project.Name + "/";
            project.Sch_Type = p % 3 == 0 ? 2 : 1;
            const QString projectFolder = groupFolder + u'/' + id(++n);
            if (!QDir().mkpath(projectFolder)
                || !CreateTagFile(projectFolder + "/Product.dat", project, {1, kProductTagCount}))
                return false;
            for (int r = 0; r < kRunsPerProject; ++r) {
                CMyObject run = CMyObject();
                run.Name = id(++n);
                run.URL = project.URL;
                const QString runFolder = projectFolder + u'/' + run.Name;
                if (!QDir().mkpath(runFolder) || !CreateTagFile(runFolder + "/Log.dat", run, kRunLogTags))
                    return false;
            }
        }
    }
    return true;
}

// The best round: other work on the machine only ever adds time.
double best(const std::vector<double>& v)
{
    return *std::min_element(v.begin(), v.end());
}

double readBytes(const QString& folder)
{
    QElapsedTimer t;
    t.start();
    qint64 total = 0;
    for (QDirIterator it(folder + "/Product", {"*.dat"}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        QFile file(it.next());
        if (file.open(QIODevice::ReadOnly))
            total += file.readAll().size();
    }
    const double ms = t.nsecsElapsed() / 1e6;
    if (total == 0)
        std::fprintf(stderr, "nothing read\n");
    return ms;
}

double loadTree()
{
    QElapsedTimer t;
    t.start();
    LoadProjectTree();
    const double ms = t.nsecsElapsed() / 1e6;
    FreeRecordLists();
    return ms;
}

double startUp(int& treeItems)
{
    QElapsedTimer t;
    double ms = 0;
    CSiteMapApp app;
    app.SetMainWindowHook([&](CDlgMain& window) {
        window.repaint();
        ms = t.nsecsElapsed() / 1e6;
        treeItems = 0;
        for (QTreeWidgetItemIterator it(window.tree()); *it; ++it)
            ++treeItems;
        window.EndProgram(0);
    });
    t.start();
    (void)app.InitInstance();
    return ms;
}

} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    skin::setArtworkProgram(artwork::Program::Quelvar);
    QTemporaryDir dir;
    const QString folder = dir.path();
    platform::setProgramFolderOverride(folder);
    platform::setSingleInstanceFolderOverride(folder);
    QDir().mkpath(folder + "/Language");
    QFile::copy(QCoreApplication::applicationDirPath() + "/../bin/Language/English.ini", folder + "/Language/English.ini");
    const QString settings = folder + u'/' + files::kSettingsIni;
    if (!platform::iniWriteString(settings, files::kSettingsSection, "Is_Auto_Update", "0")
        || !platform::iniWriteString(settings, files::kSettingsSection, "IS_LOAD_TO_TASKBAR_WHEN_RUN", "0")) {
        std::fprintf(stderr, "cannot write the settings\n");
        return 1;
    }
    QFile description(folder + "/update.ini");
    if (!description.open(QIODevice::WriteOnly) || description.write("[Program]\r\nVersion=1.0\r\n") <= 0) {
        std::fprintf(stderr, "cannot write update.ini\n");
        return 1;
    }
    description.close();
    if (!layOut(folder)) {
        std::fprintf(stderr, "cannot lay out the Product folder\n");
        return 1;
    }
    // The splash's second is a fixed wait, not work: measured apart.
    platform::setTimerIntervalHook([](std::chrono::milliseconds specified) {
        return specified == std::chrono::milliseconds(1000) ? std::chrono::milliseconds(0) : specified;
    });

    (void)readBytes(folder); // the same warm file cache for every round
    std::vector<double> bytes, reads, starts;
    int items = 0;
    for (int round = 0; round < kRounds; ++round) {
        bytes.push_back(readBytes(folder));
        reads.push_back(loadTree());
        starts.push_back(startUp(items));
    }
    const double read = best(reads), start = best(starts);
    std::printf("Quelvar start-up: %d groups, %d projects, %d runs (%d tree items), best of %d rounds\n", kGroups,
                kGroups * kProjectsPerGroup, kGroups * kProjectsPerGroup * kRunsPerProject, items, kRounds);
    std::printf("  plain reads of the tag files' bytes     %9.1f ms\n", best(bytes));
    std::printf("  tree loader reading the tag files alone %9.1f ms\n", read);
    std::printf("  start to main window shown              %9.1f ms (plus the splash's fixed 1000 ms)\n", start);
    std::printf("  ratio window / tag files read           %9.2f\n", start / read);
    return 0;
}
