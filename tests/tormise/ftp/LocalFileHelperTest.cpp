// The local pane's helper on real folders in a temporary tree: rows, kinds and texts, the
// computer above the root, opening, renaming, moving, and the copy-or-move it moves with.

#include "tormise/ftp/LocalFileHelper.h"

#include "platform/MessageBox.h"
#include "tests/support/QtPrinters.h"
#include "tormise/ftp/ProtocolLog.h"

#include <QDir>
#include <QFile>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>

#include <fcntl.h>
#include <unistd.h>

using tormise::LocalFileHelper;
using tormise::LocalRow;

namespace {

// Each test runs on a fresh temporary tree under root. Every message box goes to a handler that
// records its text and returns answer, so no test waits on a dialog. The helper's hooks are
// recorded into the lists at the end of the class.
class LocalFileHelperTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Every path below is built on root, so a temporary folder that could not be made ends the
        // test here.
        ASSERT_TRUE(m_dir.isValid());
        root = m_dir.path();
        // The handler captures this, so TearDown must take it down before the fixture goes;
        // otherwise a later message would reach a destroyed object.
        platform::setMessageHandler([this](const platform::MessageRequest& request) {
            messages.append(request.text);
            return answer;
        });
    }
    void TearDown() override { platform::setMessageHandler({}); }

    // Joins with a single '/', so path("a/b") is root + "/a/b"; the relative part keeps its own
    // separators.
    QString path(const QString& relative) const { return root + u'/' + relative; }
    // Opening with WriteOnly creates or truncates the file, and resize then extends it to size
    // bytes without writing them, which the 5 GiB case relies on. An ASSERT here leaves only this
    // helper, not the calling test.
    void write(const QString& relative, qint64 size = 0)
    {
        QFile file(path(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << relative.toStdString();
        ASSERT_TRUE(file.resize(size));
    }
    void mkdir(const QString& relative) { ASSERT_TRUE(QDir().mkpath(path(relative))); }
    // A file that cannot be opened reads as "<missing>", so the comparisons tell an absent file
    // apart from an empty one.
    QString read(const QString& relative)
    {
        QFile file(path(relative));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString("<missing>");
    }
    void writeText(const QString& relative, const QByteArray& text)
    {
        QFile file(path(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    // Builds a helper whose folder-change and log hooks append to the fixture's lists. As the
    // tests read them, the three type texts are the text for folders, a pattern whose %s takes the
    // upper-cased ending ("a.txt" gives "TXT file"), and the text for files without an ending.
    LocalFileHelper makeHelper()
    {
        LocalFileHelper::Hooks hooks;
        hooks.folderChanged = [this](bool atComputer) { folderChanges.append(atComputer); };
        hooks.log = [this](const QString& text, int flags) {
            logLines.append(text);
            logFlags.append(flags);
        };
        // "Computer" names the level above the file systems: the tests find it as a combo item's
        // text and open it with openPath.
        LocalFileHelper helper("Computer", hooks);
        helper.SetTypeTexts({"Folder", "%s file", "File"});
        return helper;
    }

    // Returns a pointer into the helper's current rows, or nullptr when no row has that name; it
    // is used only before the helper lists again.
    static const LocalRow* rowNamed(const LocalFileHelper& helper, const QString& name)
    {
        for (const LocalRow& row : helper.rows())
            if (row.name == name)
                return &row;
        return nullptr;
    }
    static QStringList names(const LocalFileHelper& helper)
    {
        QStringList list;
        for (const LocalRow& row : helper.rows())
            list.append(row.name);
        return list;
    }

    QTemporaryDir m_dir;
    QString root;
    QStringList messages;
    QStringList logLines;
    QList<int> logFlags;
    QList<bool> folderChanges;
    // The message handler returns this for every message; no test here changes it.
    platform::MessageAnswer answer = platform::MessageAnswer::Ok;
};

} // namespace

TEST_F(LocalFileHelperTest, RowsOfAFolderStartWithTheParentRowAndKnowFoldersFromFiles)
{
    mkdir("docs");
    write("a.txt", 100);
    write("odd?name", 10);
    write(".hidden", 1);
    LocalFileHelper helper = makeHelper();
    EXPECT_EQ(names(helper), QStringList{"Parent Directory"}); // before any folder: the parent row only
    // Opening a folder reports one folder change, false because it is not the computer level, and
    // stores the path cleaned.
    ASSERT_TRUE(helper.openPath(root));
    EXPECT_EQ(helper.currentPath(), QDir::cleanPath(root));
    EXPECT_EQ(folderChanges, QList<bool>{false});

    // The four rows are the parent row, docs, a.txt and odd?name; the parent row comes first and
    // is a folder with its own icon.
    const QList<LocalRow>& rows = helper.rows();
    ASSERT_EQ(rows.size(), 4); // the hidden file is not listed
    EXPECT_EQ(rows[0].name, "Parent Directory");
    EXPECT_EQ(rows[0].kind, LocalRow::kFolder);
    EXPECT_EQ(rows[0].icon, LocalRow::Icon::Parent);

    const LocalRow* folder = rowNamed(helper, "docs");
    ASSERT_NE(folder, nullptr);
    EXPECT_EQ(folder->kind, LocalRow::kFolder);
    EXPECT_EQ(folder->sizeText, "   "); // a folder's size is blank
    EXPECT_EQ(folder->typeText, "Folder");
    EXPECT_EQ(folder->timeText, QFileInfo(path("docs")).lastModified().toString("yyyy-MM-dd HH:mm"));

    const LocalRow* file = rowNamed(helper, "a.txt");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->kind, LocalRow::kFile);
    EXPECT_EQ(file->bytes, 100);
    // 100 bytes are 100 / 1024 = 0.098 KB, shown with two decimals as 0.10.
    EXPECT_EQ(file->sizeText, "0.10 KB");
    EXPECT_EQ(file->typeText, "TXT file"); // in the words the window gave, with the ending
    EXPECT_EQ(helper.pathOf("a.txt"), path("a.txt"));

    // A '?' in a name is a character like any other: the row keeps it whole.
    const LocalRow* odd = rowNamed(helper, "odd?name");
    ASSERT_NE(odd, nullptr);
    EXPECT_EQ(odd->typeText, "File"); // no ending
    // 10 / 1024 = 0.0098 KB, which rounds up to 0.01.
    EXPECT_EQ(odd->sizeText, "0.01 KB");
    EXPECT_EQ(helper.pathOf("odd?name"), path("odd?name"));
}

TEST_F(LocalFileHelperTest, RowsComeByNameWithoutCaseAndLinksShowWhatTheyPointAt)
{
    mkdir("Docs");
    write("b.TXT", 2048);
    write("a.txt", 100);
    write("C", 1);
    for (const char* name : {"readme", "README", "Readme"})
        write(name, 1);
    // Three links: one to a folder, one to a file, and one to a path that does not exist.
    ASSERT_TRUE(QFile::link(path("Docs"), path("d-link")));
    ASSERT_TRUE(QFile::link(path("a.txt"), path("file-link")));
    ASSERT_TRUE(QFile::link(path("missing"), path("gone")));
    // A name that is no UTF-8 could not be opened again by its text: it is left out.
    const int raw = ::open((QFile::encodeName(root) + "/bad\xff.txt").constData(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(raw, 0);
    ::close(raw);
    LocalFileHelper helper = makeHelper();
    ASSERT_TRUE(helper.openPath(root));
    // The order folds case. "C" falls between "b.TXT" and "d-link", and "d-link" comes before
    // "Docs" because '-' sorts before 'o'. Names that differ only in case keep a fixed order with
    // upper-case letters first: README, Readme, readme. The file whose name is no UTF-8 is not
    // among the rows.
    EXPECT_EQ(names(helper),
              (QStringList{"Parent Directory", "a.txt", "b.TXT", "C", "d-link", "Docs", "file-link", "gone", "README",
                           "Readme", "readme"}));

    EXPECT_EQ(rowNamed(helper, "b.TXT")->typeText, "TXT file");
    const struct {
        const char* name;
        int kind;
        const char* size;
        const char* type;
        qint64 bytes;
        const char* target; // whose time the row shows
    } links[] = {
        {"d-link", LocalRow::kFolder, "   ", "Folder", 0, "Docs"},
        {"file-link", LocalRow::kFile, "0.10 KB", "File", 100, "a.txt"},
        {"gone", LocalRow::kFile, "0.00 KB", "File", 0, nullptr}, // points nowhere: no size or time
    };
    // For each link the row shows the kind, size and time of what it points at, while pathOf still
    // gives the link's own path.
    for (const auto& link : links) {
        const LocalRow* row = rowNamed(helper, link.name);
        ASSERT_NE(row, nullptr) << link.name;
        EXPECT_EQ(row->kind, link.kind) << link.name;
        EXPECT_EQ(row->sizeText, link.size) << link.name;
        EXPECT_EQ(row->typeText, link.type) << link.name;
        EXPECT_EQ(row->bytes, link.bytes) << link.name;
        EXPECT_EQ(row->timeText,
                  link.target ? QFileInfo(path(link.target)).lastModified().toString("yyyy-MM-dd HH:mm") : QString())
            << link.name;
        EXPECT_EQ(helper.pathOf(link.name), path(link.name));
    }
}

TEST_F(LocalFileHelperTest, SizeTextsAreSixtyFourBitAndChangeUnitAt1024)
{
    // 1023 bytes are 0.999 KB and round to 1.00 KB. 1048575 bytes are 1023.999 KB, still below one
    // MB, so they show as 1024.00 KB. qint64(1) << 32 is 4 GiB, beyond 32 bits, and reads 4.00 GB.
    const std::pair<qint64, const char*> cases[] = {
        {0, "0.00 KB"},
        {1023, "1.00 KB"},
        {1048575, "1024.00 KB"}, // just below 1024 KB, rounded
        {1048576, "1.00 MB"},
        {qint64(1) << 32, "4.00 GB"},
        {qint64(5) << 30, "5.00 GB"},
        {(qint64(5) << 30) + (qint64(1) << 29), "5.50 GB"},
    };
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(LocalFileHelper::sizeText(bytes), text) << bytes;

    // A sparse file of 5 GiB on disk shows its size, also as a listed row.
    write("big.iso", qint64(5) << 30);
    QString size, time;
    // sizeAndTimeText fills both out-parameters for one path; its size must match what the listed
    // row shows for the same file below.
    LocalFileHelper::sizeAndTimeText(path("big.iso"), false, size, time);
    EXPECT_EQ(size, "5.00 GB");
    EXPECT_FALSE(time.isEmpty());
    LocalFileHelper helper = makeHelper();
    ASSERT_TRUE(helper.openPath(root));
    ASSERT_NE(rowNamed(helper, "big.iso"), nullptr);
    EXPECT_EQ(rowNamed(helper, "big.iso")->bytes, qint64(5) << 30);
    EXPECT_EQ(rowNamed(helper, "big.iso")->sizeText, "5.00 GB");
}

TEST_F(LocalFileHelperTest, AboveTheRootIsTheComputerWithItsFileSystemsAndNothingAboveIt)
{
    mkdir("inner");
    LocalFileHelper helper = makeHelper();
    // Opening inner, going up to root and opening "/" each add false to folderChanges. Going up
    // from "/" reaches the computer and adds true, which gives the four entries checked below.
    ASSERT_TRUE(helper.openPath(path("inner")));
    // As these tests use openItem, an empty name with true goes up one level.
    EXPECT_EQ(helper.openItem(QString(), true), LocalFileHelper::kOpenedFolder);
    EXPECT_EQ(helper.currentPath(), QDir::cleanPath(root));
    ASSERT_TRUE(helper.openPath("/"));
    ASSERT_GT(helper.rows().size(), 1);
    const QString inRoot = helper.rows()[1].name;
    // At "/" an entry's path has one separator, "/name", not "//name".
    EXPECT_EQ(helper.pathOf(inRoot), "/" + inRoot); // one separator
    EXPECT_EQ(helper.openItem(QString(), true), LocalFileHelper::kOpenedFolder);
    EXPECT_TRUE(helper.isAtComputer());
    EXPECT_EQ(folderChanges, (QList<bool>{false, false, false, true}));

    // The file system of the temporary folder is a row with its free and total space.
    const QStorageInfo volume(root);
    // The volume's row is named by its root path. Its sizeText ends in " GB", and its timeText
    // column holds the total space in GiB with two decimals, so a 10737418240-byte file system
    // reads "10.00 GB".
    const LocalRow* row = rowNamed(helper, volume.rootPath());
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->kind, LocalRow::kFolder);
    EXPECT_EQ(row->icon, LocalRow::Icon::Volume);
    EXPECT_TRUE(row->sizeText.endsWith(" GB")) << row->sizeText.toStdString();
    EXPECT_EQ(row->timeText, QString::number(double(volume.bytesTotal()) / (1 << 30), 'f', 2) + " GB");

    // Nothing above the computer; refresh there changes nothing either.
    const QStringList before = names(helper);
    // At the computer, going up and refreshing both return kFileOrTop. The rows stay as they were
    // and no folder change is reported, so folderChanges keeps its four entries.
    EXPECT_EQ(helper.openItem(QString(), true), LocalFileHelper::kFileOrTop);
    EXPECT_EQ(helper.refresh(), LocalFileHelper::kFileOrTop);
    EXPECT_EQ(names(helper), before);
    EXPECT_EQ(folderChanges.size(), 4);

    // A file system's row opens its root; the combo's computer item opens the computer.
    EXPECT_EQ(helper.openItem(volume.rootPath(), false), LocalFileHelper::kOpenedFolder);
    EXPECT_EQ(helper.currentPath(), QDir::cleanPath(volume.rootPath()));
    // The places list starts with the home folder; the "Computer" item is at level 0 and is
    // followed by at least one item at level 1.
    const QList<tormise::LocalComboItem> places = helper.fillComboItems();
    ASSERT_GE(places.size(), 3);
    EXPECT_EQ(places[0].path, QDir::homePath());
    const auto computer = std::find_if(places.begin(), places.end(), [](const auto& place) { return place.text == "Computer"; });
    ASSERT_TRUE(computer != places.end() && computer + 1 != places.end());
    EXPECT_EQ(computer->level, 0);
    EXPECT_EQ((computer + 1)->level, 1);
    // Opening by the text "Computer" goes to the computer level.
    ASSERT_TRUE(helper.openPath("Computer"));
    EXPECT_TRUE(helper.isAtComputer());
}

TEST_F(LocalFileHelperTest, ThePlacesHoldThePersonsDesktopFolderWhenThereIsOne)
{
    mkdir("config");
    mkdir("Schreibtisch");
    const QByteArray previous = qgetenv("XDG_CONFIG_HOME");
    // With XDG_CONFIG_HOME pointing into the tree, the helper reads the desktop folder from the
    // user-dirs.dirs written below, not from the real configuration; the old value is put back at
    // the end.
    qputenv("XDG_CONFIG_HOME", path("config").toUtf8());
    // Each call rewrites user-dirs.dirs with the given desktop line, builds a new helper and keeps
    // only the places with the Desktop icon.
    const auto desktopPlaces = [this](const QByteArray& desktopLine) {
        writeText("config/user-dirs.dirs", "XDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\nXDG_DESKTOP_DIR=\"" + desktopLine + "\"\n");
        LocalFileHelper helper = makeHelper();
        QList<tormise::LocalComboItem> found;
        for (const tormise::LocalComboItem& place : helper.fillComboItems())
            if (place.icon == LocalRow::Icon::Desktop)
                found.append(place);
        return found;
    };
    const QList<tormise::LocalComboItem> desktop = desktopPlaces(path("Schreibtisch").toUtf8());
    ASSERT_EQ(desktop.size(), 1);
    EXPECT_EQ(desktop[0].text, "Schreibtisch");
    EXPECT_EQ(desktop[0].level, 0);
    EXPECT_EQ(desktop[0].path, QDir::cleanPath(path("Schreibtisch")));
    // Right after the home folder, and opened by its text as a person picks it.
    LocalFileHelper helper = makeHelper();
    const QList<tormise::LocalComboItem> places = helper.fillComboItems();
    ASSERT_GE(places.size(), 2);
    EXPECT_EQ(places[1].icon, LocalRow::Icon::Desktop);
    // A bare name opens here because it is the text of a place; openPath with "relative/folder"
    // fails in another test.
    ASSERT_TRUE(helper.openPath("Schreibtisch"));
    EXPECT_EQ(helper.currentPath(), QDir::cleanPath(path("Schreibtisch")));

    // A desktop folder never made, or the home folder itself, is no place of its own.
    EXPECT_TRUE(desktopPlaces(path("not made").toUtf8()).isEmpty());
    // "$HOME/" names the home folder, which is already the first place, so it gives no Desktop
    // entry.
    EXPECT_TRUE(desktopPlaces("$HOME/").isEmpty());
    if (previous.isEmpty())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", previous);
}

TEST_F(LocalFileHelperTest, MountedMediaAreToldFromFixedDisksByDiscFileSystemAndRemovableFlag)
{
    // The kernel's block devices as /sys/class/block shows them: links into the device tree,
    // a partition's folder inside its disk's, the disk's "removable" flag.
    struct Disk {
        const char* name;
        const char* removable;
        const char* partition;
    };
    // sda is fixed with partition sda2, sdb is removable with sdb1, sdc is removable without
    // partitions, sdd is fixed with sdd1, and sr0 is removable without partitions.
    const Disk disks[] = {{"sda", "0", "sda2"}, {"sdb", "1", "sdb1"}, {"sdc", "1", nullptr}, {"sdd", "0", "sdd1"}, {"sr0", "1", nullptr}};
    mkdir("class/block");
    for (const Disk& disk : disks) {
        const QString folder = QString("devices/pci/block/") + disk.name;
        mkdir(folder);
        writeText(folder + "/removable", QByteArray(disk.removable) + "\n");
        // The entry in class/block is a link to the disk's folder, and a partition's link points
        // into that folder. A partition's disk, whose removable flag counts for it, is therefore
        // the folder above it.
        ASSERT_TRUE(QFile::link(path(folder), path(QString("class/block/") + disk.name)));
        if (disk.partition) {
            mkdir(folder + '/' + disk.partition);
            ASSERT_TRUE(QFile::link(path(folder + '/' + disk.partition), path(QString("class/block/") + disk.partition)));
        }
    }
    struct Case {
        const char* device;
        const char* fileSystem;
        const char* rootPath;
        tormise::VolumeKind kind;
    };
    using K = tormise::VolumeKind;
    // sdd is fixed by its flag, yet mounted under /media/ or /run/media/ it counts as removable,
    // while /mediafiles is no such folder and stays fixed. iso9660 or udf, or an sr device with no
    // file system name, gives Optical, even on a loop device. An unknown device or a network mount
    // is Fixed.
    const Case cases[] = {
        {"/dev/sda2", "ext4", "/", K::Fixed},
        {"/dev/sdb1", "vfat", "/mnt/stick", K::Removable}, // the flag of the partition's disk
        {"/dev/sdc", "exfat", "/mnt/card", K::Removable}, // a medium without partitions
        {"/dev/sdd1", "ext4", "/media/someone/Backup", K::Removable}, // where the desktop mounts media
        {"/dev/sdd1", "ntfs", "/run/media/someone/Disk", K::Removable},
        {"/dev/sdd1", "ext4", "/mediafiles", K::Fixed},
        {"/dev/sr0", "iso9660", "/media/someone/DISC", K::Optical},
        {"/dev/sr0", "udf", "/mnt/dvd", K::Optical},
        {"/dev/loop3", "iso9660", "/mnt/image", K::Optical}, // a disc's image
        {"/dev/sr0", "", "/mnt/audio", K::Optical},
        {"/dev/nosuch1", "ext4", "/srv", K::Fixed},
        {"server:/export", "nfs", "/net/server", K::Fixed},
    };
    // The last argument is the tree's own class/block, so the test never reads the machine's
    // devices.
    for (const Case& c : cases)
        EXPECT_EQ(LocalFileHelper::volumeKind(c.device, c.fileSystem, c.rootPath, path("class/block")), c.kind)
            << c.device << " " << c.fileSystem << " " << c.rootPath;
}

TEST_F(LocalFileHelperTest, OpeningFilesUnknownNamesAndVanishedFoldersChangesNothing)
{
    mkdir("sub");
    write("note.txt");
    LocalFileHelper helper = makeHelper();
    ASSERT_TRUE(helper.openPath(root));
    const QStringList before = names(helper);
    // openItem gives kFileOrTop on a file and kNothing on a name not in the rows. It also gives
    // kNothing on a folder removed after listing. openPath refuses a missing folder, a relative
    // path and a file. None of these moves currentPath or changes the rows.
    EXPECT_EQ(helper.openItem("note.txt", false), LocalFileHelper::kFileOrTop);
    EXPECT_EQ(helper.openItem("nothing here", false), LocalFileHelper::kNothing);
    ASSERT_TRUE(QDir(path("sub")).removeRecursively());
    EXPECT_EQ(helper.openItem("sub", false), LocalFileHelper::kNothing);
    EXPECT_FALSE(helper.openPath(path("sub")));
    EXPECT_FALSE(helper.openPath("relative/folder"));
    EXPECT_FALSE(helper.openPath(path("note.txt")));
    EXPECT_EQ(helper.currentPath(), QDir::cleanPath(root));
    EXPECT_EQ(names(helper), before);

    // Going up from a folder that went away lands in the nearest one still there.
    mkdir("x/y");
    ASSERT_TRUE(helper.openPath(path("x/y")));
    // Both y and its parent x are gone, so going up passes over x and ends at root.
    ASSERT_TRUE(QDir(path("x")).removeRecursively());
    EXPECT_EQ(helper.openItem(QString(), true), LocalFileHelper::kOpenedFolder);
    EXPECT_EQ(helper.currentPath(), QDir::cleanPath(root));
}

TEST_F(LocalFileHelperTest, RenameRefusesWhatWouldLoseOrMisplaceAFile)
{
    writeText("old.txt", "old");
    writeText("taken.txt", "taken");
    mkdir("sub");
    LocalFileHelper helper = makeHelper();
    ASSERT_TRUE(helper.openPath(root));

    // A taken name is refused with the message "Already Exist!", and the taken file keeps its
    // content.
    EXPECT_FALSE(helper.rename("old.txt", "taken.txt"));
    EXPECT_EQ(messages, QStringList{"Already Exist!"});
    EXPECT_EQ(read("taken.txt"), "taken");

    // A source that is gone is reported through the log hook with the error flag, not by a message
    // box.
    EXPECT_FALSE(helper.rename("gone.txt", "new.txt"));
    EXPECT_EQ(logLines, QStringList{"File " + path("gone.txt") + " do not exist now!"});
    EXPECT_EQ(logFlags, QList<int>{protocollog::kError});

    // A new name is a name: never a path into another folder.
    for (const char* name : {"sub/old.txt", "..", ".", "", "../old.txt"})
        EXPECT_FALSE(helper.rename("old.txt", name)) << name;
    EXPECT_EQ(read("old.txt"), "old");
    EXPECT_FALSE(QFile::exists(path("sub/old.txt")));

    // A new name may hold '?', and a change of letter case alone, "sub" to "Sub", is a rename that
    // succeeds.
    EXPECT_TRUE(helper.rename("old.txt", "new?.txt"));
    EXPECT_EQ(read("new?.txt"), "old");
    EXPECT_FALSE(QFile::exists(path("old.txt")));
    EXPECT_TRUE(helper.rename("sub", "Sub"));
    EXPECT_TRUE(QFileInfo(path("Sub")).isDir());
}

TEST_F(LocalFileHelperTest, MoveFilesMovesIntoAFolderAndTheirRowsGo)
{
    mkdir("target");
    writeText("a.txt", "a");
    writeText(" padded ", "p");
    mkdir("tree/inner");
    writeText("tree/inner/b.txt", "b");
    LocalFileHelper helper = makeHelper();
    ASSERT_TRUE(helper.openPath(root));
    // moveFiles takes the target folder first; a file as target and a folder moved into itself
    // both fail.
    EXPECT_FALSE(helper.moveFiles(path("a.txt"), {path("tree")})); // no folder to move into
    EXPECT_FALSE(helper.moveFiles(path("target"), {path("target")})); // a folder into itself

    EXPECT_TRUE(helper.moveFiles(path("target"), {path("a.txt"), path("tree"), path(" padded ")}));
    EXPECT_EQ(read("target/a.txt"), "a");
    EXPECT_EQ(read("target/ padded "), "p"); // names are taken as they are
    EXPECT_EQ(read("target/tree/inner/b.txt"), "b");
    // The moved rows leave root's listing without a new openPath, so only the parent row and
    // target remain.
    EXPECT_EQ(names(helper), (QStringList{"Parent Directory", "target"}));
}

TEST_F(LocalFileHelperTest, CopyOrMoveAsksBeforeReplacingAndCanBeStopped)
{
    mkdir("from/deep");
    writeText("from/one.txt", "new one");
    writeText("from/deep/two.txt", "two");
    mkdir("to");
    writeText("to/one.txt", "old one");
    // asked collects each target the replace callback is asked about; replace is the answer it
    // gives.
    QStringList asked;
    bool replace = false;
    QList<qint64> steps;
    LocalFileOperationHost host;
    host.replace = [&](const QString& target) {
        asked.append(target);
        return replace;
    };
    // Packs each call into one number, done * 100 + total, so done 1 of total 2 is stored as 102.
    host.progress = [&](qint64 done, qint64 total) {
        steps.append(done * 100 + total);
        return true;
    };

    // Refused: the existing file stays and the rest still goes.
    EXPECT_FALSE(CopyOrMoveLocalFiles(path("to"), {path("from/one.txt"), path("from/deep")}, LocalFileOperation::Copy, &host));
    EXPECT_EQ(asked, QStringList{path("to/one.txt")});
    EXPECT_EQ(read("to/one.txt"), "old one");
    EXPECT_EQ(read("to/deep/two.txt"), "two");

    // Accepted: replaced.
    replace = true;
    asked.clear();
    EXPECT_TRUE(CopyOrMoveLocalFiles(path("to"), {path("from/one.txt")}, LocalFileOperation::Move, &host));
    EXPECT_EQ(read("to/one.txt"), "new one");
    EXPECT_FALSE(QFile::exists(path("from/one.txt")));

    // The source itself, or a folder that holds it, is never replaced, whatever the answer.
    asked.clear();
    // Copying to/one.txt into to would replace the file with itself. Moving nest/nest into root
    // would replace root/nest, the folder that holds the source. Both fail before the replace
    // callback is called, as the empty asked shows.
    EXPECT_FALSE(CopyOrMoveLocalFiles(path("to"), {path("to/one.txt")}, LocalFileOperation::Copy, &host));
    mkdir("nest/nest");
    writeText("nest/nest/keep.txt", "keep");
    EXPECT_FALSE(CopyOrMoveLocalFiles(root, {path("nest/nest")}, LocalFileOperation::Move, &host));
    EXPECT_EQ(read("to/one.txt"), "new one");
    EXPECT_EQ(read("nest/nest/keep.txt"), "keep");
    EXPECT_TRUE(asked.isEmpty());

    // A stop asked in the middle ends the copy there and is no success.
    mkdir("many");
    for (int index = 0; index < 5; ++index)
        writeText("many/f" + QString::number(index), "x");
    mkdir("stopped");
    int calls = 0;
    // The total counts the five files. The first call returns true and the second false, so the
    // copy ends after two calls with two files in stopped/many and returns false.
    host.progress = [&](qint64, qint64 total) {
        EXPECT_EQ(total, 5);
        return ++calls < 2;
    };
    EXPECT_FALSE(CopyOrMoveLocalFiles(path("stopped"), {path("many")}, LocalFileOperation::Copy, &host));
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(QDir(path("stopped/many")).entryList(QDir::Files).size(), 2);
}

TEST_F(LocalFileHelperTest, CopyKeepsLinksAsLinksAndNeverFollowsThemOutOfTheTree)
{
    mkdir("outside");
    writeText("outside/secret.txt", "secret");
    mkdir("tree");
    ASSERT_TRUE(QFile::link(path("outside"), path("tree/link")));
    mkdir("copy");
    // Called without a host. Copying tree keeps tree/link a link to the same target instead of
    // copying the contents of outside into the copy.
    EXPECT_TRUE(CopyOrMoveLocalFiles(path("copy"), {path("tree")}, LocalFileOperation::Copy));
    const QFileInfo copied(path("copy/tree/link"));
    EXPECT_TRUE(copied.isSymLink());
    EXPECT_EQ(copied.symLinkTarget(), path("outside"));
    // Moving the copy away and replacing it removes the link, not what it points at.
    mkdir("again/tree");
    LocalFileOperationHost host;
    host.replace = [](const QString&) { return true; };
    EXPECT_TRUE(CopyOrMoveLocalFiles(path("again"), {path("copy/tree")}, LocalFileOperation::Move, &host));
    EXPECT_EQ(read("outside/secret.txt"), "secret");
    EXPECT_TRUE(QFileInfo(path("again/tree/link")).isSymLink());
}

TEST_F(LocalFileHelperTest, TypedPathsResolveToTheirNearestExistingFolder)
{
    mkdir("a/b");
    write("a/file.txt");
    // resolveTypedPath returns the mark for a path it cannot resolve: an empty one, a plain name
    // or a relative path.
    const QString mark = LocalFileHelper::kUnresolvedMark;
    const std::pair<QString, QString> cases[] = {
        {"", mark},
        {"plainname", mark},
        {"relative/path", mark},
        {path("a/b"), path("a/b")},
        {path("a/b/c/d"), path("a/b")},
        {path("a/file.txt"), path("a")},
        {"/", "/"},
        {"/no-such-folder-here/x", "/"},
        {path("a") + '/' + QString(300, 'z'), path("a")}, // cut to 260 characters first
    };
    // An absolute path climbs to its nearest existing folder: a/b/c/d gives a/b, a file gives its
    // folder, and a missing folder under "/" gives "/". The 300-character name is cut to 260
    // characters, which is still no folder, so path("a") is the answer.
    for (const auto& [typed, folder] : cases)
        EXPECT_EQ(LocalFileHelper::resolveTypedPath(typed), folder) << typed.toStdString();
}
