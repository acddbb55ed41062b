// Quelvar's work is killed with SIGKILL at every instant it passes (platform/KillPoint.h), in a
// child process on a program folder of its own; the next start on that folder must find the
// old state or the new one: whole groups, projects and runs, a run's pages loadable, whole
// sitemap files whose index names only whole parts, and nothing else left behind.

#include "tests/support/QtPrinters.h"

#include "CrawlerFixture.h"
#include "RunDatabaseFixture.h"

#include "quelvar/engine/ProductFolder.h"
#include "quelvar/engine/RecordLists.h"
#include "quelvar/engine/RunDatabase.h"
#include "quelvar/engine/SitemapStyles.h"
#include "quelvar/engine/SitemapWriter.h"
#include "quelvar/engine/StoredRunLoader.h"

#include "platform/ProgramFolder.h"
#include "platform/TextFile.h"

#include <QDirIterator>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>

#include <zlib.h>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>

namespace {

// Fixed ids give the group, project and run folders the same names in the fixture and in every
// copy of it.
const QString kGroupId = QStringLiteral("20260101000000001");
const QString kProjectId = QStringLiteral("20260101000000002");
const QString kRunId = QStringLiteral("20260101000000003");
// Pages that addCrawledRun stores, and so the count a stored run must load.
constexpr int kStoredPages = 10;

// How a child ended: killed (at the instant it names on stderr) or with its exit code.
struct ChildEnd {
    bool killed = false;
    int exitCode = -1;
    QString stderrText;
};

// Runs the worker child on a program folder and waits for it without a time limit. Inherited kill
// variables are removed first, so only the ones passed here apply: a trace path makes the child
// write each instant it passes, and killAt above 0 makes it die at that 1-based instant.
ChildEnd runChild(const QString& programFolder, const QString& work, const QString& tracePath, int killAt)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.remove(QStringLiteral("QV_KILL_TRACE"));
    environment.remove(QStringLiteral("QV_KILL_AT"));
    if (!tracePath.isEmpty())
        environment.insert(QStringLiteral("QV_KILL_TRACE"), tracePath);
    if (killAt > 0)
        environment.insert(QStringLiteral("QV_KILL_AT"), QString::number(killAt));
    child.setProcessEnvironment(environment);
    child.start(QStringLiteral(QV_WORKER_CHILD), {programFolder, work});
    ChildEnd end;
    // A child that cannot start or finish gives the default end, not killed and exit code -1,
    // which fails the callers' checks.
    if (!child.waitForStarted(-1) || !child.waitForFinished(-1))
        return end;
    end.stderrText = QString::fromUtf8(child.readAllStandardError());
    // Killed only for a crash exit whose exit code equals SIGKILL; any other crash counts as
    // neither killed nor exited.
    end.killed = child.exitStatus() == QProcess::CrashExit && child.exitCode() == SIGKILL;
    end.exitCode = child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
    return end;
}

// Copies every entry, hidden ones too. QFile::copy does not overwrite, which is why each copy goes
// into a folder of its own name.
void copyTree(const QString& from, const QString& to)
{
    QDirIterator it(from, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    ASSERT_TRUE(QDir().mkpath(to));
    while (it.hasNext()) {
        const QFileInfo entry(it.next());
        const QString target = to + u'/' + QDir(from).relativeFilePath(entry.filePath());
        if (entry.isDir())
            ASSERT_TRUE(QDir().mkpath(target));
        else
            ASSERT_TRUE(QFile::copy(entry.filePath(), target)) << target.toStdString();
    }
}

// Files below the folder by their path relative to it.
QStringList filesBelow(const QString& folder)
{
    // Hidden and system files are listed too, so leftovers such as journals are not missed; the
    // paths are relative and sorted.
    QStringList out;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(folder).relativeFilePath(it.next());
    out.sort();
    return out;
}

// Unlike filesBelow these are full paths, to be matched against the nodes' FolderPath values.
QStringList foldersBelow(const QString& folder)
{
    QStringList out;
    QDirIterator it(folder, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << it.next();
    out.sort();
    return out;
}

// A file that cannot be read gives an empty array, the same as an empty file.
QByteArray readBytes(const QString& path)
{
    QByteArray bytes;
    return platform::readWholeFile(path, &bytes) ? bytes : QByteArray();
}

// A whole gzip member's content; null when the bytes are not one.
QByteArray gunzip(const QByteArray& packed)
{
    // A window of 15 + 16 makes zlib accept only the gzip format.
    z_stream stream = {};
    if (inflateInit2(&stream, 15 + 16) != Z_OK)
        return QByteArray();
    QByteArray out;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.constData()));
    stream.avail_in = uInt(packed.size());
    int result = Z_OK;
    // The loop stops on the stream end or on any error; a member cut short stops with Z_BUF_ERROR.
    while (result == Z_OK) {
        char buffer[16384];
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = sizeof(buffer);
        result = inflate(&stream, Z_NO_FLUSH);
        out.append(buffer, qsizetype(sizeof(buffer) - stream.avail_out));
    }
    inflateEnd(&stream);
    // Anything short of the stream end, or bytes left after it, gives null, so a half-written
    // sitemap.xml.gz never matches a whole sitemap.xml.
    return result == Z_STREAM_END && stream.avail_in == 0 ? out : QByteArray();
}

// An index carries the day it was written; the rest of every file is the same at each run.
QByteArray withoutIndexDate(QByteArray xml)
{
    // Only the bare date form is matched; a lastmod with a time of day is left as written.
    static const QRegularExpression date(QStringLiteral("<lastmod>\\d{4}-\\d\\d-\\d\\d</lastmod>"));
    return QString::fromUtf8(xml).replace(date, QStringLiteral("<lastmod/>")).toUtf8();
}

// Matches sitemap1.xml or sitemap12.xml, but not sitemap0.xml or sitemap01.xml.
const QRegularExpression kPartName(QStringLiteral("\\Asitemap[1-9][0-9]*\\.xml\\z"));
const QStringList kSitemapFiles = {kSitemapXml, kSitemapGz, kSitemapXsl, kSitemapHtml, kSitemapTxt, kRobotsTxt};

// The sitemap files of a folder by name, an index's date left out.
using FileSet = QHash<QString, QByteArray>;

// Only files directly in the folder, of a fixed name or a part name; each kept with its index date
// removed.
FileSet sitemapFilesOf(const QString& folder)
{
    FileSet files;
    for (const QString& name : QDir(folder).entryList(QDir::Files))
        if (kSitemapFiles.contains(name) || kPartName.match(name).hasMatch())
            files.insert(name, withoutIndexDate(readBytes(QDir(folder).filePath(name))));
    return files;
}

class KilledWork : public testing::Test {
protected:
    // Every child copy starts from this tree: the template database in Template and an empty
    // Product folder.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_fixture = m_dir.filePath(QStringLiteral("fixture"));
        ASSERT_TRUE(QDir().mkpath(m_fixture + QStringLiteral("/Template")));
        ASSERT_TRUE(QFile::copy(templateDatabasePath(), m_fixture + QStringLiteral("/Template/Template.mdb")));
        ASSERT_TRUE(QDir().mkpath(m_fixture + QStringLiteral("/Product")));
    }
    void TearDown() override
    {
        // The record lists and the program folder override are global, so they are reset for the
        // next test.
        FreeRecordLists();
        platform::setProgramFolderOverride(QString());
    }

    QString groupFolder() const { return m_fixture + QStringLiteral("/Product/") + kGroupId; }
    QString projectFolder() const { return groupFolder() + u'/' + kProjectId; }
    QString runFolder() const { return projectFolder() + u'/' + kRunId; }

    // The fixture's group and project, the project set up by set.
    void addProject(const std::function<void(CMyObject&)>& set = {})
    {
        // The group gets only its tag file; the project is given fixed fields, then whatever set
        // changes, and both tag sets are written to its Product.dat.
        CMyObject group;
        group.Name = QStringLiteral("Sites");
        ASSERT_TRUE(QDir().mkpath(groupFolder()));
        ASSERT_TRUE(CreateTagFile(groupFolder() + u'/' + kGroupDatName, group, kGroupDatTags));
        m_project.Kind = CMyObject::ProjectNode;
        m_project.Name = QStringLiteral("Shop");
        m_project.FolderPath = projectFolder();
        m_project.LastTime = QStringLiteral("None"); // the same rows at every run
        if (set)
            set(m_project);
        ASSERT_TRUE(QDir().mkpath(projectFolder()));
        ASSERT_TRUE(CreateTagFile(projectFolder() + u'/' + kProductDatName, m_project, kNewProjectTags));
        ASSERT_TRUE(UpdateTagFile(projectFolder() + u'/' + kProductDatName, m_project, kProjectSaveTags));
    }

    // A crawled run of the project that was never saved: kStoredPages pages at depth 1.
    void addCrawledRun()
    {
        // The run is recorded in its Log.dat and gets a copy of the template database with
        // kStoredPages checked pages at depth 1.
        m_run.Kind = CMyObject::RunNode;
        m_run.Name = kRunId;
        m_run.FolderPath = runFolder();
        m_run.DatPath = runFolder() + u'/' + kLogDatName;
        m_run.URL = QStringLiteral("http://shop.test/");
        m_run.Max = QStringLiteral("3");
        m_run.Style = QStringLiteral("2");
        m_run.LastTime = QStringLiteral("None");
        ASSERT_TRUE(QDir().mkpath(runFolder()));
        ASSERT_TRUE(CreateTagFile(runFolder() + u'/' + kLogDatName, m_run, kRunLogTags));
        const QString path = RunDatabaseFile(runFolder(), kRunId);
        ASSERT_TRUE(copyTemplate(path));
        RunDatabase database;
        ASSERT_EQ(database.open(path), crawlcode::kOk);
        // Each new URL is the only unchecked one, so selectUnchecked returns it and it is marked
        // checked. The day digit is i % 9 + 1, keeping it to one digit: i = 9 gives 1 again.
        for (int i = 0; i < kStoredPages; ++i) {
            const QString url = QStringLiteral("http://shop.test/p%1.html").arg(i);
            ASSERT_EQ(database.insertUrl(url, 1), crawlcode::kOk);
            QString next;
            qint64 index = 0;
            ASSERT_EQ(database.selectUnchecked(1, &next, &index), crawlcode::kOk);
            ASSERT_EQ(database.markChecked(1, index, QStringLiteral("Page %1").arg(i), RunDatabase::kCheckedPage,
                                           QStringLiteral("2026-01-0%1T10:00:00+00:00").arg(i % 9 + 1)),
                      crawlcode::kOk);
        }
    }

    // The crawled run saved, and generated once with style 1 and two addresses a file, the
    // way Generate on the results page leaves it.
    void saveAndGenerateRun()
    {
        // Ten stored pages at two addresses a file give five part files, which the regeneration
        // test expects to find before and not after.
        const QString path = RunDatabaseFile(runFolder(), kRunId);
        StoredRunRows rows;
        ASSERT_EQ(ReadStoredRun(path, RunResultRules(m_run), &rows), crawlcode::kOk);
        SitemapSnapshot snapshot = SitemapSnapshot::FromRecord(m_run);
        for (const ResultPageRow& row : std::as_const(rows.added))
            snapshot.added.append({row.url, row.priority, row.lastModified, row.changeFrequency, row.title});
        snapshot.max = QStringLiteral("2");
        snapshot.style = QStringLiteral("1");
        snapshot.robotsText = QStringLiteral("User-agent: *\r\nDisallow: /old/\r\n");
        ASSERT_EQ(WriteSitemapFiles(snapshot), QStringList());
        RunDatabase database;
        ASSERT_EQ(database.open(path), crawlcode::kOk);
        QString error;
        // Stores the written rows and drops the depth tables, so later loads read the saved rows
        // and not the crawl.
        ASSERT_EQ(database.storeSitemapRowsAndDropDepthTables(ToSitemapInfoRows(snapshot.added), {}, false, &error),
                  crawlcode::kOk);
    }

    // The work run once to its end: the instants it passes, in order, and the files it leaves.
    QStringList traceWork(const QString& work)
    {
        // The trace run works on its own copy, so the fixture stays as the state before the work.
        const QString folder = m_dir.filePath(QStringLiteral("traced"));
        copyTree(m_fixture, folder);
        const QString trace = m_dir.filePath(QStringLiteral("trace.txt"));
        const ChildEnd end = runChild(folder, work, trace, 0);
        EXPECT_EQ(end.exitCode, 0) << end.stderrText.toStdString();
        // The copy's run folder is the fixture's run folder with the fixture prefix swapped for
        // the copy's folder.
        m_after = sitemapFilesOf(folder + runFolder().mid(m_fixture.size()));
        m_before = sitemapFilesOf(runFolder());
        // One instant per line, in the order the child passed them.
        const QStringList instants = QString::fromUtf8(readBytes(trace)).split(u'\n', Qt::SkipEmptyParts);
        EXPECT_FALSE(instants.isEmpty());
        return instants;
    }

    // The work killed at the instant (1-based), on a fresh copy of the fixture; the copy's
    // program folder.
    QString killAt(const QString& work, int instant, const QString& name)
    {
        // Each instant gets its own fresh copy, killed<N>, so no kill sees another's leftovers.
        const QString folder = m_dir.filePath(QStringLiteral("killed%1").arg(instant));
        copyTree(m_fixture, folder);
        const ChildEnd end = runChild(folder, work, QString(), instant);
        EXPECT_TRUE(end.killed) << name.toStdString() << ": " << end.stderrText.toStdString();
        // A run's database is named after the run, which is another each time.
        EXPECT_TRUE(end.stderrText.contains(QStringLiteral("killed at ") + name.section(u':', 0, 0)))
            << end.stderrText.toStdString();
        return folder;
    }

    // The next start on the folder: the tree as it loads, with nothing reported.
    void start(const QString& programFolder)
    {
        // The previous start's lists are freed first so that only this folder's nodes are counted.
        FreeRecordLists();
        platform::setProgramFolderOverride(programFolder);
        QStringList unreadable;
        LoadProjectTree(&unreadable);
        // Any node the loader could not read would be named here.
        EXPECT_EQ(unreadable, QStringList());
    }

    static int count(const CMyObject* head)
    {
        // Follows the Next links; a null head counts 0.
        int n = 0;
        for (; head; head = head->Next)
            ++n;
        return n;
    }

    // The first run's pages as its page loads them; -1 when they cannot be loaded.
    static int loadedPages(StoredRunRows* rows = nullptr)
    {
        // Reads the first listed run; no run, or a failed read, gives -1.
        StoredRunRows read;
        const CMyObject* run = g_RunList;
        if (!run || ReadStoredRun(RunDatabaseFile(run->FolderPath, run->Name), RunResultRules(*run), &read) != crawlcode::kOk)
            return -1;
        if (rows)
            *rows = read;
        return int(read.added.size());
    }

    // Every folder is a listed node and every file one of a node's own, after the pages were
    // loaded (which closes the database and with it its journal).
    void expectNothingElse(const QString& programFolder, const QString& instant)
    {
        // Every folder of a group, project or run node counts as listed.
        QSet<QString> nodes;
        for (const CMyObject* list : {g_GroupList, g_ProjectList, g_RunList})
            for (const CMyObject* r = list; r; r = r->Next)
                nodes.insert(r->FolderPath);
        const QString product = programFolder + QStringLiteral("/Product");
        for (const QString& folder : foldersBelow(product))
            EXPECT_TRUE(nodes.contains(folder)) << instant.toStdString() << ": " << folder.toStdString();
        for (const QString& file : filesBelow(product)) {
            const QString name = QFileInfo(file).fileName();
            // A run's database is the one named after its own folder; other names are own only if
            // they are tag files or sitemap files.
            const bool own = name == kGroupDatName || name == kProductDatName || name == kLogDatName
                             || name == QFileInfo(file).dir().dirName() + QStringLiteral(".mdb") // a run's own
                             || kSitemapFiles.contains(name)
                             || kPartName.match(name).hasMatch();
            EXPECT_TRUE(own) << instant.toStdString() << ": " << file.toStdString();
        }
    }

    // Each sitemap file is this generation's or the one before, whole; one that both have is
    // never missing; an index, packed or not, names only parts that are there (and so whole).
    void expectWholeSitemapFiles(const QString& folder, const QString& instant)
    {
        // Files are compared by name in this folder against both generations taken by traceWork.
        const FileSet files = sitemapFilesOf(folder);
        // A file both generations have must never be absent in between.
        for (auto file = m_before.cbegin(); file != m_before.cend(); ++file)
            EXPECT_TRUE(!m_after.contains(file.key()) || files.contains(file.key()))
                << instant.toStdString() << ": " << file.key().toStdString() << " is missing";
        // Whole means byte for byte the file before the work or the file after it.
        const auto isWhole = [&](const QString& name, const QByteArray& bytes) {
            return (m_before.contains(name) && m_before[name] == bytes) || (m_after.contains(name) && m_after[name] == bytes);
        };
        QStringList indexes;
        for (auto file = files.cbegin(); file != files.cend(); ++file) {
            // The packed index is unpacked and must equal one of the two sitemap.xml versions.
            if (file.key() == kSitemapGz) {
                const QByteArray xml = withoutIndexDate(gunzip(readBytes(QDir(folder).filePath(kSitemapGz))));
                EXPECT_TRUE(isWhole(kSitemapXml, xml)) << instant.toStdString() << ": sitemap.xml.gz";
                indexes << QString::fromUtf8(xml);
            } else {
                EXPECT_TRUE(isWhole(file.key(), file.value())) << instant.toStdString() << ": " << file.key().toStdString();
                if (file.key() == kSitemapXml)
                    indexes << QString::fromUtf8(file.value());
            }
        }
        // Names any sitemap<digits>.xml an index points to, each of which must be present.
        static const QRegularExpression named(QStringLiteral("<loc>[^<]*/(sitemap[0-9]+\\.xml)</loc>"));
        for (const QString& index : std::as_const(indexes))
            for (const QRegularExpressionMatch& part : named.globalMatch(index))
                EXPECT_TRUE(files.contains(part.captured(1)))
                    << instant.toStdString() << ": an index names the missing " << part.captured(1).toStdString();
    }

    QTemporaryDir m_dir;
    QString m_fixture;
    CMyObject m_project;
    CMyObject m_run;
    FileSet m_before;
    FileSet m_after;
};

} // namespace

TEST_F(KilledWork, WizardLeavesOnlyWholeGroupsAndProjects)
{
    const QStringList instants = traceWork(QStringLiteral("wizard"));
    // Index of the instant at which the group's tag file is renamed into place; its kill number is
    // that index plus 1.
    const qsizetype groupWritten = instants.indexOf(QStringLiteral("renamed:") + kGroupDatName);
    const qsizetype projectWritten = instants.indexOf(QStringLiteral("renamed:") + kProductDatName);
    ASSERT_GE(groupWritten, 0);
    ASSERT_GT(projectWritten, groupWritten);
    for (int i = 1; i <= instants.size(); ++i) {
        const QString& instant = instants[i - 1];
        const QString folder = killAt(QStringLiteral("wizard"), i, instant);
        start(folder);
        // i > groupWritten includes the rename instant itself: if the rename is the third instant,
        // index 2, a kill at i = 3 already finds the group.
        ASSERT_EQ(count(g_GroupList), i > groupWritten ? 1 : 0) << instant.toStdString();
        ASSERT_EQ(count(g_ProjectList), i > projectWritten ? 1 : 0) << instant.toStdString();
        if (g_GroupList) {
            EXPECT_EQ(g_GroupList->Name, QStringLiteral("Shops"));
        }
        if (const CMyObject* project = g_ProjectList) {
            const CMyObject fresh;
            // Beside its name, the wizard's project must carry the defaults of a fresh record.
            EXPECT_EQ(QStringList({project->Name, project->URL, project->Deepth, project->Timeout, project->Count}),
                      QStringList({QStringLiteral("Main shop"), fresh.URL, fresh.Deepth, fresh.Timeout, fresh.Count}));
        }
        expectNothingElse(folder, instant);
    }
}

TEST_F(KilledWork, CrawledRunIsListedWithItsPagesFromItsFirstPageOn)
{
    // 150 linked pages and the home page give 151 pages to load.
    constexpr int kPages = 150; // three commits and a last one
    SiteBuilder site;
    QByteArray home = "<title>Home</title>";
    for (int i = 0; i < kPages; ++i) {
        home += "<a href=\"p" + QByteArray::number(i) + ".html\">p</a>";
        site.page(QStringLiteral("/p%1.html").arg(i), "<title>Page " + QByteArray::number(i) + "</title>");
    }
    site.page(QStringLiteral("/"), home);
    testsupport::HttpTestServer server({site.json(), {}, {}, 600});
    ASSERT_TRUE(server.start());
    addProject([&server](CMyObject& project) {
        project.URL = server.url(QStringLiteral("/"));
        project.Deepth = QStringLiteral("2");
        project.Type = QStringLiteral("1"); // .html
        project.Count = QStringLiteral("1000");
    });

    const QStringList instants = traceWork(QStringLiteral("crawl"));
    const qsizetype recorded = instants.indexOf(QStringLiteral("renamed:") + kLogDatName);
    ASSERT_GE(recorded, 0);
    // At least three commits, so kills fall between commits.
    EXPECT_GE(instants.count(QStringLiteral("pages-committed")), 3);
    int pagesBefore = 0;
    for (int i = 1; i <= instants.size(); ++i) {
        const QString& instant = instants[i - 1];
        const QString folder = killAt(QStringLiteral("crawl"), i, instant);
        start(folder);
        ASSERT_EQ(count(g_ProjectList), 1);
        ASSERT_EQ(count(g_RunList), i > recorded ? 1 : 0) << instant.toStdString();
        if (const CMyObject* run = g_RunList) {
            EXPECT_EQ(QStringList({run->URL, run->Deepth, run->Type, run->Count, run->LastTime}),
                      QStringList({m_project.URL, m_project.Deepth, m_project.Type, m_project.Count, m_project.LastTime}))
                << instant.toStdString();
            const int pages = loadedPages();
            // Pages must never drop from one kill instant to a later one.
            EXPECT_GE(pages, pagesBefore) << instant.toStdString();
            pagesBefore = pages;
        }
        expectNothingElse(folder, instant);
    }
    // After the loop pagesBefore holds the last instant's pages.
    EXPECT_EQ(pagesBefore, kPages + 1) << "killed after the last commit, every page is there";

    // Run to its end, every page is there.
    start(m_dir.filePath(QStringLiteral("traced")));
    EXPECT_EQ(loadedPages(), kPages + 1);
}

TEST_F(KilledWork, GenerationAfterACrawlLeavesWholeFilesAndTheRunsPages)
{
    addProject();
    addCrawledRun();
    const QStringList instants = traceWork(QStringLiteral("generate"));
    // The crawl's ten pages at the run's Max of 3 give four parts, with an index and the other
    // files.
    EXPECT_GE(m_after.size(), 8) << "an index, its four parts and the other files";
    for (int i = 1; i <= instants.size(); ++i) {
        const QString& instant = instants[i - 1];
        const QString folder = killAt(QStringLiteral("generate"), i, instant);
        start(folder);
        ASSERT_EQ(count(g_RunList), 1) << instant.toStdString();
        // Whether the crawl's tables or the saved rows are read, all ten pages load.
        EXPECT_EQ(loadedPages(), kStoredPages) << instant.toStdString() << ": the crawl or its saved rows";
        expectWholeSitemapFiles(g_RunList->FolderPath, instant);
        expectNothingElse(folder, instant);
    }
}

TEST_F(KilledWork, RegenerationLeavesWholeFilesAndAnIndexOfWholeParts)
{
    addProject();
    addCrawledRun();
    saveAndGenerateRun();
    const QStringList instants = traceWork(QStringLiteral("regenerate"));
    // The first generation wrote five parts, the regeneration fewer.
    EXPECT_TRUE(m_before.contains(QStringLiteral("sitemap5.xml")) && !m_after.contains(QStringLiteral("sitemap5.xml")))
        << "fewer parts than before";
    // The two generations use different styles, so a mixed xsl would show.
    EXPECT_NE(m_before[kSitemapXsl], m_after[kSitemapXsl]) << "another style";
    for (int i = 1; i <= instants.size(); ++i) {
        const QString& instant = instants[i - 1];
        const QString folder = killAt(QStringLiteral("regenerate"), i, instant);
        start(folder);
        ASSERT_EQ(count(g_RunList), 1) << instant.toStdString();
        // The run's tag file must load whole at every instant, its Style as the fixture wrote it.
        EXPECT_EQ(g_RunList->Style, m_run.Style) << instant.toStdString() << ": Log.dat whole";
        EXPECT_EQ(loadedPages(), kStoredPages) << instant.toStdString();
        expectWholeSitemapFiles(g_RunList->FolderPath, instant);
        expectNothingElse(folder, instant);
    }
}
