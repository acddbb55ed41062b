/*
 * Builds a Product folder tree inside a temporary program folder and checks two things: the bytes
 * that CreateTagFile and UpdateTagFile write, and how LoadProjectTree turns that tree into
 * g_GroupList, g_ProjectList and g_RunList. SetUp points the program folder at the temporary
 * directory. TearDown frees the global lists and clears that override, so every test starts with
 * empty lists. Each test first lays out files with put and folder, then loads or writes, then
 * compares the record names, their fields and the entries left on disk.
 */
#include "quelvar/engine/ProductFolder.h"
#include "quelvar/engine/RecordLists.h"
#include "quelvar/engine/RunDatabase.h"
#include "quelvar/engine/TagFile.h"

#include "platform/ProgramFolder.h"
#include "tests/quelvar/engine/RunDatabaseFixture.h"
#include "tests/quelvar/engine/TagFileTestBytes.h"
#include "tests/support/QtPrinters.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <sys/resource.h>

namespace {

// Product.dat of a new project as the wizard and then the editor's first save leave it:
// name "Example", address "http://www.example.com/", count "500", every other value the
// record's default. Made by hand.
QString newProductFixture()
{
    // The path is taken from this source file's folder through __FILE__, so the fixture is found
    // whatever the working directory is, as long as the source tree is present when the tests run.
    return QFileInfo(QString::fromUtf8(__FILE__)).absolutePath() + "/data/TagFileNewProduct.dat";
}

class ProductTreeTest : public testing::Test {
protected:
    void SetUp() override
    {
        // ASSERT stops the test here if no temporary directory could be made, before the override
        // can point at a path that does not exist.
        ASSERT_TRUE(m_dir.isValid());
        // From here on, platform code resolves the program folder to m_dir, so Product/ and
        // Template/ are looked up below it; a1->TemplateDbPath in FixtureTreeLoadsInNameOrder
        // relies on this.
        platform::setProgramFolderOverride(m_dir.path());
    }
    void TearDown() override
    {
        // The lists are globals, so records loaded by one test would otherwise still be listed in
        // the next.
        FreeRecordLists();
        platform::setProgramFolderOverride(QString());
    }

    // Creates <program folder>/Product/<relative> and writes bytes into it.
    QString put(const QString& relative, const QByteArray& bytes)
    {
        // The relative path is taken below Product/, and the full path is returned so that callers
        // can read the file back or check that it exists.
        const QString path = m_dir.filePath("Product/" + relative);
        // These are EXPECTs, not ASSERTs: a failed mkpath or write marks the test failed, but the
        // path is still returned and the test goes on.
        EXPECT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        EXPECT_TRUE(writeBytes(path, bytes));
        return path;
    }
    // Makes a folder with nothing in it, for example a run folder that has no Log.dat.
    void folder(const QString& relative) { EXPECT_TRUE(QDir().mkpath(m_dir.filePath("Product/" + relative))); }

    // Walks the Next links from head; a null head gives an empty list.
    static QStringList names(const CMyObject* head)
    {
        QStringList out;
        for (const CMyObject* r = head; r; r = r->Next)
            out << r->Name;
        return out;
    }
    // Returns the first record with that name, or null when none has it.
    static const CMyObject* find(const CMyObject* head, const QString& name)
    {
        for (const CMyObject* r = head; r; r = r->Next)
            if (r->Name == name)
                return r;
        return nullptr;
    }

    // QTemporaryDir removes the whole tree when the fixture is destroyed, which happens after
    // TearDown.
    QTemporaryDir m_dir;
};

TEST_F(ProductTreeTest, NewProjectFileMatchesTheExpectedBytes)
{
    // The project folder is made before the tag file is written into it.
    folder("1");
    const QString path = m_dir.filePath("Product/1/Product.dat");
    CMyObject project;
    project.Kind = CMyObject::ProjectNode;
    project.Name = QStringLiteral("Example");
    project.URL = QStringLiteral("http://www.example.com/");
    project.Count = QStringLiteral("500");
    // These two calls mirror what the wizard and then the editor's first save do; together they
    // must give exactly the bytes of the hand-made fixture.
    ASSERT_TRUE(CreateTagFile(path, project, kNewProjectTags));
    ASSERT_TRUE(UpdateTagFile(path, project, kProjectSaveTags));
    EXPECT_EQ(fileBytes(path), fileBytes(newProductFixture()));

    // CreateTagFile refuses a file that already exists, and the next check confirms the bytes are
    // unchanged.
    EXPECT_FALSE(CreateTagFile(path, project, kNewProjectTags)) << "never over an existing node";
    EXPECT_EQ(fileBytes(path), fileBytes(newProductFixture()));
}

TEST_F(ProductTreeTest, RunLogAndGroupFilesHoldTheirTags)
{
    folder("g/p/r");
    CMyObject run;
    run.Name = QStringLiteral("20260102030405006");
    run.URL = QStringLiteral("http://a.example/");
    ASSERT_TRUE(CreateTagFile(m_dir.filePath("Product/g/p/r/Log.dat"), run, kRunLogTags));
    // Name and URL come from the record; the other fourteen values match the CMyObject defaults
    // checked in RecordsTest, for example Count "40000" and Level5 "0.1". Tags are joined by CRLF
    // with no line end after the last one, and tag names such as Sitemap_Deepth are spelled as the
    // format has them.
    EXPECT_EQ(fileBytes(m_dir.filePath("Product/g/p/r/Log.dat")),
              markedUtf16Le(u"<Sitemap_Name>20260102030405006</Sitemap_Name>\r\n"
                            u"<Sitemap_URL>http://a.example/</Sitemap_URL>\r\n"
                            u"<Sitemap_Deepth>1</Sitemap_Deepth>\r\n"
                            u"<Sitemap_Timeout>15 S</Sitemap_Timeout>\r\n"
                            u"<Sitemap_Count>40000</Sitemap_Count>\r\n"
                            u"<Sitemap_Type>1023</Sitemap_Type>\r\n"
                            u"<Sitemap_FileType>15</Sitemap_FileType>\r\n"
                            u"<Sitemap_Style>1</Sitemap_Style>\r\n"
                            u"<Sitemap_Max>2000</Sitemap_Max>\r\n"
                            u"<Sitemap_LastTime>Auto</Sitemap_LastTime>\r\n"
                            u"<Sitemap_Freq>Always</Sitemap_Freq>\r\n"
                            u"<Sitemap_Level1>0.8</Sitemap_Level1>\r\n"
                            u"<Sitemap_Level2>0.6</Sitemap_Level2>\r\n"
                            u"<Sitemap_Level3>0.4</Sitemap_Level3>\r\n"
                            u"<Sitemap_Level4>0.2</Sitemap_Level4>\r\n"
                            u"<Sitemap_Level5>0.1</Sitemap_Level5>"));

    CMyObject group;
    group.Name = QStringLiteral("My sites");
    // A group's tag file holds its name and nothing else.
    ASSERT_TRUE(CreateTagFile(m_dir.filePath("Product/g/Group.dat"), group, kGroupDatTags));
    EXPECT_EQ(fileBytes(m_dir.filePath("Product/g/Group.dat")), markedUtf16Le(u"<Sitemap_Name>My sites</Sitemap_Name>"));
}

TEST_F(ProductTreeTest, UpdateReportsARefusedValueAndKeepsTheRest)
{
    const QString path = put("g/p/Product.dat", fileBytes(newProductFixture()));
    CMyObject project;
    project.Name = QStringLiteral("Example");
    project.Ftp_Username = QStringLiteral("user");
    project.Ftp_Password = QStringLiteral("x</Sitemap_Ftp_Password><Sitemap_Ftp_Path>ftp://evil/");
    EXPECT_FALSE(UpdateTagFile(path, project, kProjectSaveTags));
    CNFileDat file;
    // Open returns 1 when it succeeds, as this check expects.
    ASSERT_EQ(file.Open(path, CNFileDat::OpenExisting), 1);
    EXPECT_EQ(file.GetValue(tags::kFtpUsername), QStringLiteral("user"));
    EXPECT_EQ(file.GetValue(tags::kFtpPassword), QString());
    EXPECT_EQ(file.GetValue(tags::kFtpPath), QStringLiteral("ftp://"));

    // An update whose folder does not exist fails and creates neither the folder nor the file.
    EXPECT_FALSE(UpdateTagFile(m_dir.filePath("Product/g/gone/Product.dat"), project, kProjectSaveTags));
    EXPECT_FALSE(QFile::exists(m_dir.filePath("Product/g/gone/Product.dat")));
}

TEST_F(ProductTreeTest, MissingProductFolderLoadsNothing)
{
    // Nothing was put, so the temporary directory has no Product folder, and all three lists must
    // stay null.
    LoadProjectTree();
    EXPECT_EQ(g_GroupList, nullptr);
    EXPECT_EQ(g_ProjectList, nullptr);
    EXPECT_EQ(g_RunList, nullptr);
}

TEST_F(ProductTreeTest, NodesBelowAnUnlistedParentAreNotLoaded)
{
    put("g/p/Product.dat", markedUtf16Le(u"<Sitemap_Name>Site</Sitemap_Name>"));
    put("g/p/r/Log.dat", markedUtf16Le(u"<Sitemap_Name>20200101000000001</Sitemap_Name>"));
    CMyObject unlisted;
    unlisted.Kind = CMyObject::GroupNode;
    // The group record passed to LoadProjects is not in g_GroupList, so nothing below it is
    // listed: neither the project nor its run.
    LoadProjects(m_dir.filePath("Product/g"), &unlisted);
    EXPECT_EQ(g_ProjectList, nullptr);
    EXPECT_EQ(g_RunList, nullptr);
}

TEST_F(ProductTreeTest, StartClearsWhatAKillLeftAndTellsWhatItCannotRead)
{
    const QByteArray named = markedUtf16Le(u"<Sitemap_Name>N</Sitemap_Name>");
    put("g/Group.dat", named);
    // A hidden .tmp file left by an interrupted save; the load removes it, since it is missing
    // from the listing checked at the end.
    put("g/.Group.dat.a1B2c3.tmp", "a cut save");
    put("g/p/Product.dat", named);
    put("g/p/r1/Log.dat", markedUtf16Le(u"<Sitemap_Name>r1</Sitemap_Name>"));
    put("g/p/r1/.sitemap.xml.Zz9Yy8.tmp", "<urlset");
    put("g/p/r1/sitemap.xml", "<urlset/>");
    // r2, r3, r4 and r6 are run folders without a Log.dat that hold nothing worth keeping; the
    // final listing shows that all of them are deleted.
    folder("g/p/r2"); // killed once its folder was made
    put("g/p/r3/.r3.mdb.abcdef.tmp", "half a copy");
    folder("g/p/r4");
    ASSERT_TRUE(copyTemplate(m_dir.filePath("Product/g/p/r4/r4.mdb"))); // killed before its Log.dat
    {
        // A crawl whose Log.dat went some other way: its pages are kept.
        const QString path = m_dir.filePath("Product/g/p/r5/r5.mdb");
        folder("g/p/r5");
        ASSERT_TRUE(copyTemplate(path));
        // This run database is given one URL marked as a checked page, so it holds crawl results.
        // The load keeps r5 because of that, and reports it instead of deleting it.
        RunDatabase database;
        ASSERT_EQ(database.open(path), crawlcode::kOk);
        ASSERT_EQ(database.insertUrl("http://a.example/", 1), crawlcode::kOk);
        QString url;
        qint64 index = 0;
        ASSERT_EQ(database.selectUnchecked(1, &url, &index), crawlcode::kOk);
        ASSERT_EQ(database.markChecked(1, index, "Home", RunDatabase::kCheckedPage, QString()), crawlcode::kOk);
    }
    put("g/p/r6/r6.mdb", "not a database"); // a failed run's copy
    folder("g/empty");
    // q1 is empty, q2 holds only two bytes, and q3 is UTF-8 rather than UTF-16. All three are
    // reported and kept.
    put("g/q1/Product.dat", "");
    put("g/q2/Product.dat", QByteArray("\xFF\xFE", 2));
    put("g/q3/Product.dat", QByteArray("\xEF\xBB\xBF<Sitemap_Name>UTF-8</Sitemap_Name>"));
    folder("h");
    // k has no Group.dat but holds a file, so it is reported and kept. h is an empty folder and is
    // deleted.
    put("k/notes.txt", "no Group.dat");

    QStringList unreadable;
    // With a list passed in, every node folder that cannot be read is appended to it using native
    // separators.
    LoadProjectTree(&unreadable);

    const auto native = [this](const char* relative) { return QDir::toNativeSeparators(m_dir.filePath(QStringLiteral("Product/") + relative)); };
    // The order follows the walk of the tree: g/p/r5 is met inside project p before the sibling
    // project folders q1 to q3, and group k comes after all of g.
    EXPECT_EQ(unreadable, (QStringList{native("g/p/r5"), native("g/q1"), native("g/q2"), native("g/q3"), native("k")}));
    EXPECT_EQ(names(g_GroupList), QStringList{"N"});
    EXPECT_EQ(names(g_ProjectList), QStringList{"N"});
    EXPECT_EQ(names(g_RunList), QStringList{"r1"});
    QStringList left;
    // The listing includes hidden entries, so any .tmp file still present would show up here.
    QDirIterator it(m_dir.filePath("Product"), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        left << QDir(m_dir.filePath("Product")).relativeFilePath(it.next());
    left.sort();
    // Everything the load deleted is missing from this list: both .tmp files, r2, r3, r4, r6,
    // g/empty and h.
    EXPECT_EQ(left, (QStringList{"g", "g/Group.dat", "g/p", "g/p/Product.dat", "g/p/r1", "g/p/r1/Log.dat",
                                 "g/p/r1/sitemap.xml", "g/p/r5", "g/p/r5/r5.mdb", "g/q1", "g/q1/Product.dat", "g/q2",
                                 "g/q2/Product.dat", "g/q3", "g/q3/Product.dat", "k", "k/notes.txt"}));
}

// A run folder that cannot be listed (here: no file descriptor is left when its turn comes) is
// reported and keeps everything in it: it is not taken for a run cut before its Log.dat.
TEST_F(ProductTreeTest, AFolderThatCannotBeListedKeepsItsRun)
{
    const QByteArray named = markedUtf16Le(u"<Sitemap_Name>N</Sitemap_Name>");
    put("g/Group.dat", named);
    put("g/p/Product.dat", named);
    const QString log = put("g/p/r1/Log.dat", markedUtf16Le(u"<Sitemap_Name>r1</Sitemap_Name>"));
    const QString database = m_dir.filePath("Product/g/p/r1/r1.mdb");
    ASSERT_TRUE(copyTemplate(database));

    // The saved limit is restored right after the load, before any assertion, so a failing check
    // can never leave the process without file descriptors.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
    bool lowered = false;
    QStringList unreadable;
    // The callback runs between nodes. Once g_ProjectList is set, the projects are loaded and the
    // runs come next; dropping the soft limit to zero at that point makes listing r1 fail.
    LoadProjectTree(&unreadable, [&] {
        if (g_ProjectList && !lowered) { // the runs are read next
            rlimit none = saved;
            // Only the soft limit is cut. The hard limit is unchanged, so setrlimit can raise the
            // soft limit back afterwards.
            none.rlim_cur = 0;
            lowered = setrlimit(RLIMIT_NOFILE, &none) == 0;
        }
    });
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &saved), 0);

    // Without this check, a setrlimit that failed would make the rest of the test prove nothing.
    ASSERT_TRUE(lowered);
    EXPECT_EQ(unreadable, QStringList{QDir::toNativeSeparators(m_dir.filePath("Product/g/p/r1"))});
    EXPECT_EQ(g_RunList, nullptr);
    // The unreadable run is neither taken for an interrupted run nor deleted: its database and its
    // Log.dat both stay.
    EXPECT_TRUE(QFileInfo::exists(database));
    EXPECT_TRUE(QFileInfo::exists(log));
}

TEST_F(ProductTreeTest, FixtureTreeLoadsInNameOrder)
{
    const auto name = [](const char16_t* value) {
        return markedUtf16Le(QStringLiteral("<Sitemap_Name>%1</Sitemap_Name>").arg(QString::fromUtf16(value)));
    };
    // Folders are created out of name order on purpose.
    put("20200101000000002/Group.dat", name(u"Beta"));
    put("20200101000000002/20200101000000010/Product.dat", fileBytes(newProductFixture()));
    put("20200101000000001/Group.dat", name(u"Alpha"));
    // Only some tags, in their own order. Rot_Robots spans a CRLF, and Ftp_Port and Sch_Type must
    // be read as numbers.
    put("20200101000000001/20200101000000004/Product.dat",
        markedUtf16Le(u"<Sitemap_Name>Site A2</Sitemap_Name>\r\n<Sitemap_Max>100</Sitemap_Max>\r\n"
                      u"<Sitemap_Rot_Upload>0</Sitemap_Rot_Upload>\r\n"
                      u"<Sitemap_Rot_Robots>User-agent: *\r\nDisallow: /tmp/</Sitemap_Rot_Robots>\r\n"
                      u"<Sitemap_Ftp_Port>2121</Sitemap_Ftp_Port>\r\n<Sitemap_Sch_Type>3</Sitemap_Sch_Type>"));
    put("20200101000000001/20200101000000004/20200101000000007/Log.dat", name(u"20200101000000007"));
    // Created by the wizard, never saved by the editor.
    put("20200101000000001/20200101000000003/Product.dat",
        markedUtf16Le(u"<Sitemap_Name>Site A1</Sitemap_Name>\r\n<Sitemap_URL>http://a1.example/</Sitemap_URL>\r\n"
                      u"<Sitemap_Deepth>3</Sitemap_Deepth>\r\n<Sitemap_Timeout>15 S</Sitemap_Timeout>\r\n"
                      u"<Sitemap_Count>500</Sitemap_Count>"));
    put("20200101000000001/20200101000000003/20200101000000006/Log.dat",
        markedUtf16Le(u"<Sitemap_Name>20200101000000006</Sitemap_Name>\r\n<Sitemap_URL>http://a1.example/</Sitemap_URL>\r\n"
                      u"<Sitemap_Level5>0.3</Sitemap_Level5>"));
    put("20200101000000001/20200101000000003/20200101000000005/Log.dat", name(u"20200101000000005"));
    // A run folder without a Log.dat adds no run.
    folder("20200101000000001/20200101000000003/20200101000000008"); // run without Log.dat
    // A plain file among the run folders is not a node.
    put("20200101000000001/20200101000000003/stray.mdb", "not a folder");
    // Folder 09 has no Product.dat, so project 12 below it is not loaded.
    put("20200101000000001/20200101000000009/20200101000000012/Product.dat", name(u"Below a folder without its tag file"));
    put("20200101000000001/notes.txt", "stray file");
    // Skipped groups, and everything below them.
    put("20200101000000000/Group.dat", markedUtf16Le(u"<Sitemap_Name>   </Sitemap_Name>"));
    put("20200101000000000/20200101000000013/Product.dat", name(u"Below a blank group"));
    // The UTF-8 group, a folder named Group.dat and a Group.dat lying directly in Product are all
    // skipped.
    put("20200101000000011/Group.dat", QByteArray("\xEF\xBB\xBF<Sitemap_Name>UTF-8 group</Sitemap_Name>"));
    put("20200101000000014/Group.dat/keep", "a folder named like the tag file");
    put("Group.dat", name(u"stray file at the root"));

    LoadProjectTree();

    EXPECT_EQ(names(g_GroupList), (QStringList{"Alpha", "Beta"}));
    // Projects follow their groups' order and then their folder names: 03 gives Site A1 and 04
    // gives Site A2 under Alpha (01), then 10 gives Example under Beta (02).
    EXPECT_EQ(names(g_ProjectList), (QStringList{"Site A1", "Site A2", "Example"}));
    // Runs 05 and 06 sit under project 03 and run 07 under project 04, so their folder order gives
    // this list.
    EXPECT_EQ(names(g_RunList), (QStringList{"20200101000000005", "20200101000000006", "20200101000000007"}));

    const CMyObject* alpha = find(g_GroupList, "Alpha");
    const CMyObject* beta = find(g_GroupList, "Beta");
    const CMyObject* a1 = find(g_ProjectList, "Site A1");
    const CMyObject* a2 = find(g_ProjectList, "Site A2");
    const CMyObject* example = find(g_ProjectList, "Example");
    ASSERT_TRUE(alpha && beta && a1 && a2 && example);
    EXPECT_EQ(alpha->Kind, CMyObject::GroupNode);
    EXPECT_EQ(alpha->Parent, nullptr);
    EXPECT_EQ(alpha->FolderPath, m_dir.filePath("Product/20200101000000001"));
    EXPECT_EQ(alpha->DatPath, m_dir.filePath("Product/20200101000000001/Group.dat"));
    EXPECT_EQ(a1->Parent, alpha);
    EXPECT_EQ(a2->Parent, alpha);
    EXPECT_EQ(example->Parent, beta);
    for (const CMyObject* run = g_RunList; run; run = run->Next)
        EXPECT_EQ(run->Parent, run->Name == "20200101000000007" ? a2 : a1) << run->Name.toStdString();

    // A project the editor never saved: tags after the count read as missing.
    EXPECT_EQ(a1->Kind, CMyObject::ProjectNode);
    EXPECT_EQ(a1->TemplateDbPath, m_dir.filePath("Template/Template.mdb"));
    EXPECT_EQ(a1->DatPath, m_dir.filePath("Product/20200101000000001/20200101000000003/Product.dat"));
    EXPECT_EQ(a1->URL, QStringLiteral("http://a1.example/"));
    EXPECT_EQ(a1->Deepth, QStringLiteral("3"));
    // Tags missing from the file give empty text and -1 for numbers. Sch_Type is the one exception
    // and falls back to 1.
    for (const QString* empty : {&a1->Type, &a1->FileType, &a1->Style, &a1->Max, &a1->Freq, &a1->Level1,
                                 &a1->Rot_Robots, &a1->Ftp_Path, &a1->Ping_Type, &a1->Sch_Week})
        EXPECT_EQ(*empty, QString());
    EXPECT_EQ(a1->Rot_Upload, -1);
    EXPECT_EQ(a1->Ftp_Passive, -1);
    EXPECT_EQ(a1->Ftp_Port, -1);
    EXPECT_EQ(a1->Sch_Type, 1) << "a missing schedule type means none";

    EXPECT_EQ(a2->Max, QStringLiteral("100"));
    EXPECT_EQ(a2->Rot_Upload, 0);
    EXPECT_EQ(a2->Rot_Robots, QStringLiteral("User-agent: *\r\nDisallow: /tmp/"));
    EXPECT_EQ(a2->Ftp_Port, 2121);
    EXPECT_EQ(a2->Sch_Type, 3);

    // The full file reads back every value it holds.
    EXPECT_EQ(example->URL, QStringLiteral("http://www.example.com/"));
    EXPECT_EQ(example->Count, QStringLiteral("500"));
    EXPECT_EQ(example->Level5, QStringLiteral("0.1"));
    // This differs from the record default "Sitemap: " by the trailing space, so the value shows
    // it was read from the file.
    EXPECT_EQ(example->Rot_Robots, QStringLiteral("User-agent: *\r\nDisallow:\r\n\r\nSitemap:"));
    EXPECT_EQ(example->Ftp_Path, QStringLiteral("ftp://"));
    EXPECT_EQ(example->Ftp_Passive, 1);
    EXPECT_EQ(example->Ftp_Port, 21);
    EXPECT_EQ(example->Sch_Week, QStringLiteral("1"));

    // A run reads the first sixteen tags; the robots pair keeps its defaults and the rest is
    // missing, with no schedule rule.
    const CMyObject* run6 = find(g_RunList, "20200101000000006");
    ASSERT_TRUE(run6);
    // A run uses only the first sixteen tags. Rot_Upload and Rot_Robots keep the record defaults,
    // and Sch_Type is -1 here, unlike the 1 a project gets.
    EXPECT_EQ(run6->Kind, CMyObject::RunNode);
    EXPECT_EQ(run6->DatPath, m_dir.filePath("Product/20200101000000001/20200101000000003/20200101000000006/Log.dat"));
    EXPECT_EQ(run6->URL, QStringLiteral("http://a1.example/"));
    EXPECT_EQ(run6->Level5, QStringLiteral("0.3"));
    EXPECT_EQ(run6->Count, QString());
    EXPECT_EQ(run6->Rot_Upload, 1);
    EXPECT_EQ(run6->Rot_Robots, CMyObject().Rot_Robots);
    for (const QString* empty : {&run6->Ping_Type, &run6->Ftp_Username, &run6->Ftp_Password, &run6->Ftp_Path,
                                 &run6->Sch_Time, &run6->Sch_Week, &run6->Sch_Day, &run6->TemplateDbPath,
                                 &run6->RunDbPath})
        EXPECT_EQ(*empty, QString());
    EXPECT_EQ(run6->Ftp_Passive, -1);
    EXPECT_EQ(run6->Ftp_Port, -1);
    EXPECT_EQ(run6->Sch_Type, -1);
}

TEST_F(ProductTreeTest, FoldersLoadInTheOrderAFolderListingSortedByNameGivesThem)
{
    // The names mix case, digits, an underscore, a hidden dot folder and a non-ASCII name, so the
    // order is compared with a case-insensitive QDir name listing rather than with a fixed list.
    const QStringList folders{"b", "A1", "a2", "B0", "_z", "Z9", ".hidden", "\u00e9t\u00e9", "E", "10", "9", "a10"};
    for (const QString& name : folders)
        put(name + "/Group.dat", markedUtf16Le(QStringLiteral("<Sitemap_Name>%1</Sitemap_Name>").arg(name)));
    QTemporaryDir elsewhere;
    ASSERT_TRUE(writeBytes(elsewhere.filePath("Group.dat"), markedUtf16Le(u"<Sitemap_Name>linked</Sitemap_Name>")));
    // A symbolic link to a folder outside Product is listed and loaded like a real group folder.
    ASSERT_TRUE(QFile::link(elsewhere.path(), m_dir.filePath("Product/linked")));
    // A folder whose name ends in .dat is still a group folder, while the plain file "stray file"
    // is neither listed nor loaded.
    put("c.dat/Group.dat", markedUtf16Le(u"<Sitemap_Name>c.dat</Sitemap_Name>"));
    put("stray file", "not a node");

    LoadProjectTree();

    const QStringList listed = QDir(m_dir.filePath("Product"))
                                   .entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
    EXPECT_EQ(names(g_GroupList), listed) << "each group is named as its folder";
    // The twelve folders, plus linked and c.dat.
    EXPECT_EQ(listed.size(), folders.size() + 2);
}

// A tree big enough to be read side by side: the lists and the folders that cannot be read come
// in the order a walk of the tree meets them, each record under its own parent.
TEST_F(ProductTreeTest, BigTreeLoadsInTreeOrder)
{
    const auto named = [](const QString& name) {
        return markedUtf16Le(QStringLiteral("<Sitemap_Name>%1</Sitemap_Name>").arg(name));
    };
    // Zero padding to two digits keeps name order equal to number order, so p07 sorts before p10.
    const auto two = [](int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    QStringList groups, projects, runs, unreadable;
    // Three groups of 25 projects with three runs each. Project 7 of each group cannot be read,
    // leaving 72 projects. Run 1 of project 13 cannot be read, leaving 3 × (24 × 3 − 1) = 213
    // runs.
    for (int g = 0; g < 3; ++g) {
        const QString group = "g" + two(g);
        put(group + "/Group.dat", named("G" + two(g)));
        groups << "G" + two(g);
        for (int p = 0; p < 25; ++p) {
            const QString project = group + "/p" + two(p);
            const QString projectName = QStringLiteral("P%1.%2").arg(g).arg(p);
            if (p == 7) {
                // An empty name makes the project unreadable. It is reported, and its run below is
                // not loaded.
                put(project + "/Product.dat", markedUtf16Le(u"<Sitemap_Name></Sitemap_Name>"));
                put(project + "/r0/Log.dat", named("below a project that cannot be read"));
                unreadable << QDir::toNativeSeparators(m_dir.filePath("Product/" + project));
                continue;
            }
            put(project + "/Product.dat", named(projectName));
            put(project + "/.Product.dat.a1B2c3.tmp", "a cut save");
            projects << projectName;
            for (int r = 0; r < 3; ++r) {
                const QString run = project + "/r" + QString::number(r);
                if (p == 13 && r == 1) {
                    // An empty Log.dat makes this run unreadable; it is reported in walk order.
                    put(run + "/Log.dat", "");
                    unreadable << QDir::toNativeSeparators(m_dir.filePath("Product/" + run));
                    continue;
                }
                const QString runName = QStringLiteral("R%1.%2.%3").arg(g).arg(p).arg(r);
                put(run + "/Log.dat", named(runName));
                runs << runName;
            }
        }
    }

    QStringList reported;
    int turns = 0;
    bool elsewhere = false;
    // The callback notes whether it ever runs on a thread other than the caller's.
    QThread* const caller = QThread::currentThread();
    LoadProjectTree(&reported, [&] {
        ++turns;
        elsewhere = elsewhere || QThread::currentThread() != caller;
    });

    EXPECT_EQ(names(g_GroupList), groups);
    EXPECT_EQ(names(g_ProjectList), projects);
    EXPECT_EQ(names(g_RunList), runs);
    EXPECT_EQ(reported, unreadable);
    EXPECT_GT(turns, 0);
    EXPECT_FALSE(elsewhere) << "between nodes only on the calling thread";
    for (const CMyObject* project = g_ProjectList; project; project = project->Next) {
        ASSERT_TRUE(project->Parent);
        // Dropping the last path section of a record's folder must give its parent's folder.
        EXPECT_EQ(project->FolderPath.section(u'/', 0, -2), project->Parent->FolderPath);
        EXPECT_EQ(project->Parent->Kind, CMyObject::GroupNode);
    }
    for (const CMyObject* run = g_RunList; run; run = run->Next) {
        ASSERT_TRUE(run->Parent);
        EXPECT_EQ(run->FolderPath.section(u'/', 0, -2), run->Parent->FolderPath);
        EXPECT_EQ(run->Parent->Kind, CMyObject::ProjectNode);
    }
    // One sample of the 72 interrupted saves, showing they are deleted.
    EXPECT_FALSE(QFile::exists(m_dir.filePath("Product/g01/p03/.Product.dat.a1B2c3.tmp")));
}

} // namespace
