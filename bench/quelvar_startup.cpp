// Quelvar's start-up over a Product folder of 50 groups, 1,000 projects and 20,000 stored
// runs (21,050 tag files): the time from the start to the main window answering with its
// tree, beside a plain QTreeWidget that reads the same tag files and shows them, alternating
// in the same run, with the longest time the GUI thread went without turning its event loop.
// The splash's fixed wait is left out of the start-up time and named on its own.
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

#include "bench/BenchStats.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

namespace {

// 50 groups, 50 * 20 = 1,000 projects and 1,000 * 20 = 20,000 runs: 21,050 tag files.
constexpr int kGroups = 50;
constexpr int kProjectsPerGroup = 20;
constexpr int kRunsPerProject = 20;

// "2026" then n zero-padded to 13 digits: id(1) is "20260000000000001". The fixed width makes name
// order match creation order.
QString id(int n)
{
    return QStringLiteral("2026%1").arg(n, 13, 10, QLatin1Char('0'));
}

// n counts across all three levels, so every folder gets its own id in creation order: group 0 is
// id(1), its first project id(2), that project's runs id(3) to id(22), the next project id(23).
// Any failed folder or tag file stops the lay-out with false.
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
            // Every third project (p = 0, 3, 6, ...) gets Sch_Type 2, the rest 1.
            project.Sch_Type = p % 3 == 0 ? 2 : 1;
            const QString projectFolder = groupFolder + u'/' + id(++n);
            if (!QDir().mkpath(projectFolder)
                || !CreateTagFile(projectFolder + "/Product.dat", project, {1, kProductTagCount}))
                return false;
            for (int r = 0; r < kRunsPerProject; ++r) {
                CMyObject run = CMyObject();
                // A run's Name is also its folder's name.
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

double ms(const QElapsedTimer& t)
{
    return t.nsecsElapsed() / 1e6;
}

// Walks every .dat file under Product and reads it whole, as the plain byte-reading floor; the
// total only serves to report that nothing was read.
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
    if (total == 0)
        std::fprintf(stderr, "nothing read\n");
    return ms(t);
}

// Only the load is timed; freeing the record lists comes after the time is taken.
double loadTree()
{
    QElapsedTimer t;
    t.start();
    LoadProjectTree();
    const double elapsed = ms(t);
    FreeRecordLists();
    return elapsed;
}

// Once the window's event loop turns: it paints, and from then on it answers.
void whenResponsive(QWidget& window, std::function<void()> responsive)
{
    // A zero-delay single shot fires once the window's event loop next turns; with the window as
    // context, Qt drops the call if the window is destroyed first.
    QTimer::singleShot(0, &window, [&window, responsive = std::move(responsive)] {
        // repaint() paints at once, so the time taken includes the first paint.
        window.repaint();
        responsive();
    });
}

// The iterator visits every item at every level, so a full tree counts 21,050.
int itemCount(QTreeWidget* tree)
{
    int n = 0;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        ++n;
    return n;
}

// Quelvar's whole start, from the application object to its main window answering.
double startUp(int& treeItems, double& stallMs)
{
    QElapsedTimer t;
    double elapsed = 0;
    bench::StallWatch stalls;
    CSiteMapApp app;
    app.SetMainWindowHook([&](CDlgMain& window) {
        whenResponsive(window, [&] {
            elapsed = ms(t);
            stalls.stop();
            treeItems = itemCount(window.tree());
            window.EndProgram(0);
        });
    });
    t.start();
    stalls.start();
    (void)app.InitInstance();
    stallMs = stalls.longestMs();
    return elapsed;
}

// The peer: a plain QTreeWidget filled the simplest way from the same tag files: each read
// whole and its fields taken in one pass ("<Tag>value</Tag>", one after the other) to be kept
// with its item, the item named by its name field and added under its parent.
QTreeWidgetItem* itemOf(const QString& datPath, QTreeWidgetItem* parent)
{
    QFile file(datPath);
    // The first two bytes are dropped and the rest read as UTF-16; an odd trailing byte is cut by
    // the halving. A file that will not open gives an empty text, so the item gets no name and no
    // fields.
    const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll().mid(2) : QByteArray();
    const QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2);
    QString name;
    QStringList fields;
    // One tag per pass: for "<Sitemap_Name>Group 1</Sitemap_Name>" open is 0, valueStart 14,
    // valueEnd 21 and closeEnd 35, giving the field "Group 1".
    for (qsizetype open = text.indexOf(u'<'); open >= 0;) {
        const qsizetype valueStart = text.indexOf(u'>', open) + 1;
        // valueStart is 0 only when no '>' follows, since indexOf returns -1.
        const qsizetype valueEnd = valueStart > 0 ? text.indexOf(u'<', valueStart) : -1; // its close tag
        const qsizetype closeEnd = valueEnd >= 0 ? text.indexOf(u'>', valueEnd) : -1;
        if (closeEnd < 0)
            break;
        fields << text.mid(valueStart, valueEnd - valueStart).trimmed();
        // The tag name runs from after '<' up to before '>': 14 - 0 - 2 = 12 characters,
        // "Sitemap_Name". If that tag repeats, the last one names the item.
        if (QStringView(text).sliced(open + 1, valueStart - open - 2) == u"Sitemap_Name")
            name = fields.back();
        open = text.indexOf(u'<', closeEnd);
    }
    // Created with its parent, the item is already among the parent's children.
    auto* item = new QTreeWidgetItem(parent, {name});
    item->setData(0, Qt::UserRole, fields);
    return item;
}

// kind 0 is groups, 1 projects, 2 runs; it selects both the tag file's name and the icon. Folders
// are taken in name order, which the fixed-width ids make creation order.
void addChildren(QTreeWidgetItem* parent, const QString& folder, int kind, const std::array<QIcon, 3>& icons)
{
    static const std::array<QString, 3> datNames{"Group.dat", "Product.dat", "Log.dat"};
    for (const QString& sub : QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString path = folder + u'/' + sub;
        QTreeWidgetItem* item = itemOf(path + u'/' + datNames[kind], parent);
        item->setIcon(0, icons[kind]);
        // Runs are leaves, so the recursion stops two levels down.
        if (kind < 2)
            addChildren(item, path, kind + 1, icons);
    }
}

double plainTree(const QString& folder, const std::array<QIcon, 3>& icons, int& treeItems, double& stallMs)
{
    QElapsedTimer t;
    t.start();
    bench::StallWatch stalls;
    stalls.start();
    QTreeWidget tree;
    tree.setHeaderHidden(true);
    tree.setUniformRowHeights(true);
    tree.resize(244, 506); // the main window's tree
    // A stack item holds the top level while it is built; takeChildren removes them from it before
    // they go to the tree, so its destruction leaves them alone.
    QTreeWidgetItem root;
    addChildren(&root, folder + "/Product", 0, icons);
    tree.addTopLevelItems(root.takeChildren());
    tree.expandAll();
    tree.setCurrentItem(tree.topLevelItem(0));
    tree.show();
    double elapsed = 0;
    // No main event loop runs here, so a local one turns until the callback quits it.
    QEventLoop loop;
    whenResponsive(tree, [&] {
        elapsed = ms(t);
        stalls.stop();
        loop.quit();
    });
    loop.exec();
    stallMs = stalls.longestMs();
    treeItems = itemCount(&tree);
    return elapsed;
}

} // namespace

int main(int argc, char** argv)
{
    // A platform already set in the environment is kept; otherwise offscreen.
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    skin::setArtworkProgram(artwork::Program::Quelvar);
    QTemporaryDir dir;
    const QString folder = dir.path();
    // Both folders point at the temporary one, so the program reads the settings and tag files
    // made here.
    platform::setProgramFolderOverride(folder);
    platform::setSingleInstanceFolderOverride(folder);
    QDir().mkpath(folder + "/Language");
    // The language file is copied from the build's bin folder next to the executable.
    QFile::copy(QCoreApplication::applicationDirPath() + "/../bin/Language/English.ini", folder + "/Language/English.ini");
    const QString settings = folder + u'/' + files::kSettingsIni;
    // Both keys are set to "0" before start-up; a failed write ends the bench.
    if (!platform::iniWriteString(settings, files::kSettingsSection, "Is_Auto_Update", "0")
        || !platform::iniWriteString(settings, files::kSettingsSection, "IS_LOAD_TO_TASKBAR_WHEN_RUN", "0")) {
        std::fprintf(stderr, "cannot write the settings\n");
        return 1;
    }
    QFile description(folder + "/update.ini");
    // A write of zero bytes or fewer counts as a failure.
    if (!description.open(QIODevice::WriteOnly) || description.write("[Program]\r\nVersion=1.0\r\n") <= 0) {
        std::fprintf(stderr, "cannot write update.ini\n");
        return 1;
    }
    description.close();
    if (!layOut(folder)) {
        std::fprintf(stderr, "cannot lay out the Product folder\n");
        return 1;
    }
    // The splash's fixed wait is not work: skipped in the rounds and named on its own.
    std::chrono::milliseconds splashWait(0);
    // Any other interval passes unchanged; a 1,000 ms one is recorded and then run as 0 ms.
    platform::setTimerIntervalHook([&splashWait](std::chrono::milliseconds specified) {
        if (specified != std::chrono::milliseconds(1000))
            return specified;
        splashWait = specified;
        return std::chrono::milliseconds(0);
    });
    // One icon per kind, indexed as in addChildren.
    const std::array<QIcon, 3> icons{QIcon(skin::loadBitmap(166)), QIcon(skin::loadBitmap(273)),
                                     QIcon(skin::loadBitmap(164))};

    (void)readBytes(folder); // the same warm file cache for every round
    std::vector<double> bytes, reads, starts, peers;
    double stall = 0, peerStall = 0;
    int items = 0, peerItems = 0;
    // Each round runs raw reads, the loader, Quelvar's start and the plain tree in that order, so
    // all see the cache the one before left; the stalls keep the worst over every round.
    for (int round = 0; round < bench::kRounds; ++round) {
        bytes.push_back(readBytes(folder));
        reads.push_back(loadTree());
        double roundStall = 0;
        starts.push_back(startUp(items, roundStall));
        stall = std::max(stall, roundStall);
        peers.push_back(plainTree(folder, icons, peerItems, roundStall));
        peerStall = std::max(peerStall, roundStall);
    }
    // Medians, so one slow round moves neither figure.
    const double start = bench::median(starts), peer = bench::median(peers);
    std::printf("Quelvar start-up: %d groups, %d projects, %d runs; median of %d rounds each, alternating\n", kGroups,
                kGroups * kProjectsPerGroup, kGroups * kProjectsPerGroup * kRunsPerProject, bench::kRounds);
    std::printf("  plain reads of the tag files' bytes           %8.1f ms\n", bench::median(bytes));
    std::printf("  tree loader reading the tag files alone       %8.1f ms\n", bench::median(reads));
    std::printf("  Quelvar: start to a responsive main window    %8.1f ms (%d tree items)\n", start, items);
    std::printf("  plain QTreeWidget: read, fill, show, answer   %8.1f ms (%d tree items)\n", peer, peerItems);
    std::printf("  ratio Quelvar / plain QTreeWidget             %8.2f\n", start / peer);
    std::printf("  longest GUI-thread stall in Quelvar's start   %8.1f ms (plain tree: %.1f ms)\n", stall, peerStall);
    std::printf("  plus the splash's fixed wait, skipped above   %8lld ms\n", static_cast<long long>(splashWait.count()));
    // Exits with 1 when the two trees hold different numbers of items.
    return items == peerItems ? 0 : 1;
}
