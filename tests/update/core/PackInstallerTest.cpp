// Installing a pack's files whole or not at all, with the process killed at any moment: the
// folder is looked at after every change on disk, as a kill right then would leave it.
#include "update/core/PackInstaller.h"

#include "tests/update/UpdaterFixture.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <climits>
#include <unistd.h>

using namespace update;
using updatertest::program;
using updatertest::readFile;
using updatertest::writeFile;

namespace {

// What a folder holds: each path with its bytes and whether it may run, "<folder>" or the
// target of a link. Paths starting with one of `skip` are left out.
QMap<QString, QByteArray> treeOf(const QString& folder, const QStringList& skip = {})
{
    QMap<QString, QByteArray> tree;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString relative = it.next().mid(folder.size() + 1);
        if (std::any_of(skip.begin(), skip.end(), [&](const QString& s) { return relative.startsWith(s); }))
            continue;
        const QFileInfo info = it.fileInfo();
        if (info.isSymLink())
            tree[relative] = "<link " + QFile::encodeName(info.symLinkTarget()) + ">";
        else if (info.isDir())
            tree[relative] = "<folder>";
        else
            tree[relative] = readFile(info.filePath()) + (info.isExecutable() ? "<runs>" : "");
    }
    return tree;
}

// A copy of a folder as a kill would leave it: contents, permissions and links.
void copyTree(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    QDirIterator it(from, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString target = to + it.next().mid(from.size());
        const QFileInfo info = it.fileInfo();
        QDir().mkpath(QFileInfo(target).absolutePath());
        if (info.isSymLink()) {
            char link[PATH_MAX] = {};
            ASSERT_GT(::readlink(QFile::encodeName(info.filePath()).constData(), link, sizeof link - 1), 0);
            ASSERT_EQ(::symlink(link, QFile::encodeName(target).constData()), 0);
        } else if (info.isDir()) {
            QDir().mkpath(target);
        } else {
            ASSERT_TRUE(QFile::copy(info.filePath(), target)) << target.toStdString();
        }
    }
}

class PackInstallerTest : public testing::Test {
protected:
    // The program folder before the pack: a program, a language file, the user's data.
    void SetUp() override
    {
        writeFile(app("Quelvar"), program("old"));
        ASSERT_TRUE(QFile::setPermissions(app("Quelvar"), QFile::permissions(app("Quelvar")) | QFile::ExeOwner));
        writeFile(app("Language/English.ini"), "old language");
        writeFile(app("runs/1.mdb"), "the user's data");
    }

    // The pack: the program and the language file replaced, a language, a folder and a file added.
    void stagePack(PackInstaller& installer)
    {
        ASSERT_TRUE(installer.prepare());
        const QString files = installer.filesFolder();
        writeFile(files + "Quelvar", program("new"));
        ASSERT_TRUE(QFile::setPermissions(files + "Quelvar", QFile::permissions(files + "Quelvar") | QFile::ExeOwner));
        writeFile(files + "Language/English.ini", "new language");
        writeFile(files + "Language/German.ini", "neue Sprache");
        writeFile(files + "Template/index.html", "<html/>");
        writeFile(files + "zz.txt", "last of the pack");
    }

    QString app(const QString& name = {}) const { return m_dir.filePath("app") + (name.isEmpty() ? "" : "/" + name); }

    QTemporaryDir m_dir;
};

TEST_F(PackInstallerTest, KilledAtAnyStepTheProgramIsWholeAndTheNextStartLeavesOldOrNew)
{
    struct Case {
        const char* what;
        bool obstacle; // a folder appears where the pack's last file goes: the install fails
    } cases[] = {{"the install goes through", false}, {"the install fails at its last file", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(app()).removeRecursively();
        SetUp();
        // Besides the pack's files: the backup, and what was put in the pack's way.
        const QStringList skip = c.obstacle ? QStringList{"Quelvar.bak", "zz.txt"} : QStringList{"Quelvar.bak"};
        const QMap<QString, QByteArray> oldFiles = treeOf(app(), skip);
        PackInstaller installer(app());
        stagePack(installer);

        QStringList kills;
        installer.setStepObserver([&] {
            if (c.obstacle && QFile::exists(app(kStagingFolder + "/plan")))
                QDir().mkpath(app("zz.txt/in the way"));
            kills << m_dir.filePath(QString::number(c.obstacle) + "-kill" + QString::number(kills.size()));
            copyTree(app(), kills.last());
        });
        ASSERT_TRUE(installer.backUp("Quelvar", "Quelvar.bak"));
        EXPECT_EQ(installer.install(), !c.obstacle);
        ASSERT_GT(kills.size(), 10);

        EXPECT_FALSE(QFile::exists(app(kStagingFolder)));
        EXPECT_EQ(readFile(app("Quelvar.bak")), program("old"));
        const QMap<QString, QByteArray> newFiles = treeOf(app(), skip);
        if (c.obstacle) {
            EXPECT_EQ(newFiles, oldFiles);
        } else {
            EXPECT_EQ(newFiles.value("Quelvar"), program("new") + "<runs>");
            EXPECT_EQ(newFiles.value("Language/English.ini"), "new language");
            EXPECT_EQ(newFiles.value("Language/German.ini"), "neue Sprache");
            EXPECT_EQ(newFiles.value("Template/index.html"), "<html/>");
            EXPECT_EQ(newFiles.value("zz.txt"), "last of the pack");
            EXPECT_EQ(newFiles.value("runs/1.mdb"), "the user's data");
        }

        for (const QString& kill : kills) {
            SCOPED_TRACE(kill.toStdString());
            // Killed here: the program is whole and runs, and so is its backup.
            const QByteArray there = treeOf(kill).value("Quelvar");
            EXPECT_TRUE(there == program("old") + "<runs>" || there == program("new") + "<runs>");
            if (QFile::exists(kill + "/Quelvar.bak")) {
                EXPECT_EQ(readFile(kill + "/Quelvar.bak"), program("old"));
            }
            // The next start keeps all the new files or puts back all the old ones, even when
            // it is killed itself and started once more.
            QStringList killedAgain;
            PackInstaller next(kill);
            next.setStepObserver([&] {
                killedAgain << kill + "-again" + QString::number(killedAgain.size());
                copyTree(kill, killedAgain.last());
            });
            EXPECT_TRUE(next.recover());
            for (const QString& folder : killedAgain << kill) {
                EXPECT_TRUE(PackInstaller(folder).recover());
                EXPECT_FALSE(QFile::exists(folder + "/" + kStagingFolder));
                const QMap<QString, QByteArray> files = treeOf(folder, skip);
                EXPECT_TRUE(files == oldFiles || files == newFiles) << folder.toStdString();
            }
        }
    }
}

TEST_F(PackInstallerTest, LeftoversOfAKilledRunAreRemovedAtTheNextStart)
{
    const QString outside = m_dir.filePath("outside");
    writeFile(outside + "/keep.txt", "not the updater's");
    // A download and an unpacking cut off, before any file moved.
    writeFile(app(kStagingFolder + "/download"), "PK\x03\x04 half a pack");
    writeFile(app(kStagingFolder + "/files/Quelvar"), program("new").left(1000));
    writeFile(app(kStagingFolder + "/files/Language/.unpack-1f2e.tmp"), "half an entry");
    // An earlier updater unpacked in place.
    writeFile(app(".unpack-9a8b.tmp"), "half an entry");
    writeFile(app("Language/.unpack-77.tmp"), "half an entry");
    const QMap<QString, QByteArray> before = treeOf(app(), {kStagingFolder, ".unpack", "Language/.unpack"});

    EXPECT_TRUE(PackInstaller(app()).recover());
    EXPECT_EQ(treeOf(app()), before);

    // A staging folder that is a link: the link goes, never what it leads to.
    ASSERT_TRUE(QFile::link(outside, app(kStagingFolder)));
    EXPECT_TRUE(PackInstaller(app()).recover());
    EXPECT_EQ(treeOf(app()), before);
    EXPECT_EQ(readFile(outside + "/keep.txt"), "not the updater's");
}

TEST_F(PackInstallerTest, APackThatDoesNotFitTheFolderChangesNothing)
{
    const QMap<QString, QByteArray> before = treeOf(app());
    const struct {
        const char* what;
        QString staged;
    } cases[] = {
        {"a file where a folder is", "Language"},
        {"a folder where a file is", "Quelvar/inside"},
        {"into the staging folder", kStagingFolder + "/x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PackInstaller installer(app());
        ASSERT_TRUE(installer.prepare());
        writeFile(installer.filesFolder() + "a-first.txt", "first");
        writeFile(installer.filesFolder() + c.staged, "in the way");
        EXPECT_FALSE(installer.install());
        EXPECT_EQ(treeOf(app()), before);
    }
}

} // namespace
