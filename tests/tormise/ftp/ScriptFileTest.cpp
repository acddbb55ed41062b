/*
 * Tests script-line parsing, the ordering of script lines, running script files into queue
 * entries, the history files and the listing of the script folder. ScriptLineTokens splits a line
 * into values, ScriptLineEntry turns one line into a ScriptLineResult that may hold an entry, and
 * OrderScriptLines sorts lines by comparing them from their last character backwards.
 * RunScriptFile reads a file written by WriteScriptFile, orders its lines and queues an entry for
 * each upload or download line, stopping at the first invalid one. The fixture gives each test its
 * own temporary folder and resets the program folder override afterwards.
 */
#include "tormise/ftp/ScriptFile.h"

#include "tormise/ftp/FtpFileNames.h"
#include "tormise/ftp/ObjectArchive.h"
#include "tormise/ftp/StringArrayFile.h"

#include "platform/ProgramFolder.h"

#include <QFile>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Collects the site of each entry in queue order, so a run's order can be checked as one list.
QStringList sitesOf(const QList<QueueEntry>& entries)
{
    QStringList sites;
    for (const QueueEntry& e : entries)
        sites.append(e.site);
    return sites;
}

} // namespace

TEST(ScriptLine, Tokens)
{
    struct Case {
        QString line;
        QStringList tokens;
    };
    // The cases show that quoted values lose their outer blanks, that an empty quoted value leaves
    // no token, and that a command word needs no quotes.
    const Case cases[] = {
        {R"(Upload "/home/me/a b.txt" "/www" "My site")", {"Upload", "/home/me/a b.txt", "/www", "My site"}},
        {R"(  upload   "  x  "    "y")", {"upload", "x", "y"}},
        {R"(Upload "" "a" "b")", {"Upload", "a", "b"}}, // an empty value moves the rest forward
        {R"("""a""""b")", {"a", "b"}},
        {"", {}},
        {R"("" "  ")", {}},
        {"Connect", {"Connect"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScriptLineTokens(c.line), c.tokens) << c.line.toStdString();
}

TEST(ScriptLine, EntriesOfUploadAndDownload)
{
    const ScriptLineResult up = ScriptLineEntry(R"(Upload "/home/me/a.txt" "/www" "My site")");
    ASSERT_TRUE(up.valid);
    ASSERT_TRUE(up.entry);
    // The stored text joins its fields with '?'; the destination is the remote folder plus the
    // source's last name, so "/www" and "a.txt" give "/www/a.txt".
    EXPECT_EQ(up.entry->toText(), "/home/me/a.txt?/www/a.txt?----?upload to My site?5?My site?another is empty here?");
    // The remote folder's own slash is not doubled, the root included; a folder keeps its name.
    EXPECT_EQ(ScriptLineEntry(R"(Upload "/home/me/tree/" "/" "s")").entry->destination, "/tree");
    EXPECT_EQ(ScriptLineEntry(R"(Upload "/home/me/a.txt" "/www/" "s")").entry->destination, "/www/a.txt");

    // A download with a fourth value still yields an entry, so values past the third are not
    // checked.
    const ScriptLineResult down = ScriptLineEntry(R"(DOWNLOAD "/www/a.txt" "/home/me/a.txt" "My site" "extra")");
    ASSERT_TRUE(down.valid);
    ASSERT_TRUE(down.entry);
    EXPECT_EQ(down.entry->toText(),
              "/www/a.txt?/home/me/a.txt?---?download to /home/me/a.txt?66?My site?another is empty here?");
}

TEST(ScriptLine, LinesWithoutEntryAndInvalidLines)
{
    struct Case {
        QString line;
        bool valid;
    };
    // Command words match in any case; Connect, Disconnect and Rename are valid yet queue nothing,
    // while a missing or empty value, or a '?' in any value, makes the line invalid.
    const Case cases[] = {
        {R"(Connect "My site")", true},
        {R"(cOnNeCt "My site")", true},
        {R"(disconnect "My site")", true},
        {R"(Rename "a" "b" "c")", true},
        {"", false},
        {R"("" "")", false},
        {R"(Upload "a" "b")", false},
        {R"(Download "a" "" "c")", false},
        {R"(Upload "what?.txt" "/www" "s")", false}, // '?' would split the stored entry
        {R"(Download "a" "b" "si?te")", false},
    };
    for (const Case& c : cases) {
        const ScriptLineResult r = ScriptLineEntry(c.line);
        EXPECT_EQ(r.valid, c.valid) << c.line.toStdString();
        EXPECT_FALSE(r.entry) << c.line.toStdString();
        // An error text is present exactly when the line is invalid.
        EXPECT_EQ(r.error.isEmpty(), c.valid) << c.line.toStdString();
    }
}

TEST(ScriptOrder, LinesGoInOrderOfTheirEnds)
{
    struct Case {
        QStringList lines;
        QStringList ordered;
    };
    const Case cases[] = {
        {{R"(Upload "1" "/" "B")", R"(Upload "2" "/" "A")", R"(Upload "3" "/" "B")"},
         {R"(Upload "2" "/" "A")", R"(Upload "1" "/" "B")", R"(Upload "3" "/" "B")"}},
        // Read from the end both start with quote and b; then the quote (0x22) precedes a.
        {{R"(Upload "x" "/" "ab")", R"(Upload "x" "/" "b")"},
         {R"(Upload "x" "/" "b")", R"(Upload "x" "/" "ab")"}},
        {{"xab", "ab", "b"}, {"b", "ab", "xab"}}, // a proper suffix comes first
        {{"a\u00e9", "a\u0101", "az"}, {"az", "a\u00e9", "a\u0101"}}, // by code unit value
    };
    // In the last case the final code units are 0x7A, 0xE9 and 0x101, which gives az, then aé,
    // then aā.
    for (const Case& c : cases)
        EXPECT_EQ(OrderScriptLines(c.lines), c.ordered) << c.lines.join(" | ").toStdString();
}

class ScriptRunTest : public ::testing::Test {
protected:
    // Undoes the override that the script folder test sets, so later tests see the real program
    // folder again.
    void TearDown() override { platform::setProgramFolderOverride({}); }
    QString path(const QString& name) const { return dir.filePath(name); }
    // Removed with its contents when the fixture is destroyed.
    QTemporaryDir dir;
};

TEST_F(ScriptRunTest, QueuesUploadsAndDownloadsGroupedBySite)
{
    const QString script = path("nightly");
    ASSERT_TRUE(WriteScriptFile(script, {
                                            R"(Connect "B")",
                                            R"(Upload "/data/one" "/www" "B")",
                                            R"(download "/www/two" "/data/two" "A")",
                                            R"(Upload "/data/three" "/www" "B")",
                                            R"(Disconnect "B")",
                                        }));
    const ScriptRun run = RunScriptFile(script);
    EXPECT_EQ(run.status, ScriptRun::Status::Ran);
    // Connect and Disconnect add no entry; the download line ends in "A", which sorts before the
    // two lines ending in "B".
    EXPECT_EQ(sitesOf(run.entries), QStringList({"A", "B", "B"}));
    ASSERT_EQ(run.entries.size(), 3);
    EXPECT_EQ(run.entries[0].flags, QueueEntry::kDownloadFlags);
    // Within a site the lines still compare from the end: "...ee" of three before "...ne" of one.
    EXPECT_EQ(run.entries[1].source, "/data/three");
    EXPECT_EQ(run.entries[2].source, "/data/one");
}

TEST_F(ScriptRunTest, EmptyScriptRunsAndQueuesNothing)
{
    const QString script = path("empty");
    ASSERT_TRUE(WriteScriptFile(script, {}));
    QFile file(script);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // A script with no lines is stored as two zero bytes, the same bytes encodeStringArray gives
    // for an empty list.
    EXPECT_EQ(file.readAll(), QByteArray(2, '\0'));

    const ScriptRun run = RunScriptFile(script);
    EXPECT_EQ(run.status, ScriptRun::Status::Ran);
    EXPECT_TRUE(run.entries.isEmpty());
    EXPECT_TRUE(run.message.isEmpty());
}

TEST_F(ScriptRunTest, MissingDamagedAndInvalid)
{
    // The percent signs check that the path enters the message as plain text and is not read as a
    // format.
    const QString missing = path("gone%s%d");
    ScriptRun run = RunScriptFile(missing);
    EXPECT_EQ(run.status, ScriptRun::Status::Missing);
    EXPECT_EQ(run.message.fixedText(), "Script file " + missing + " do not exist!");

    run = RunScriptFile(dir.path()); // a folder is no script
    EXPECT_EQ(run.status, ScriptRun::Status::Missing);

    const QString damaged = path("damaged");
    QByteArray bytes = encodeStringArray({R"(Upload "a" "b" "c")", R"(Upload "d" "e" "f")"});
    // Cutting three bytes off the end leaves the second string incomplete; the run then reports
    // Damaged and queues nothing, not even the intact first line.
    bytes.chop(3);
    QFile file(damaged);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    run = RunScriptFile(damaged);
    EXPECT_EQ(run.status, ScriptRun::Status::Damaged);
    EXPECT_TRUE(run.entries.isEmpty());
    EXPECT_FALSE(run.message.isEmpty());

    // The run stops at the bad line; lines that sort before it are already queued.
    const QString invalid = path("invalid");
    ASSERT_TRUE(WriteScriptFile(invalid, {R"(Upload "1" "/" "C")", R"(Upload "2" "B")", R"(Upload "3" "/" "A")"}));
    run = RunScriptFile(invalid);
    EXPECT_EQ(run.status, ScriptRun::Status::InvalidLine);
    EXPECT_EQ(sitesOf(run.entries), QStringList({"A"}));
    EXPECT_FALSE(run.message.isEmpty());
}

TEST_F(ScriptRunTest, HistoriesAreCreatedEmptyAndKeepTheirOrder)
{
    for (const QString& name : {ftpfiles::kSourceHistory, ftpfiles::kDestinationHistory}) {
        const QString file = path(name);
        QStringList history{"stale"};
        // Creating the file empties the list passed in, dropping the stale value.
        EXPECT_EQ(LoadOrCreateStringArrayFile(file, history), StringArrayFileResult::Created);
        EXPECT_TRUE(history.isEmpty());
        EXPECT_TRUE(QFileInfo(file).isFile());

        // Duplicates and their order survive the write and the load, so the file is neither
        // deduplicated nor sorted.
        const QStringList written{"/home/me/b", "/home/me/a", "/home/me/b"};
        ASSERT_EQ(WriteStringArrayFile(file, written), StringArrayFileResult::Ok);
        EXPECT_EQ(LoadOrCreateStringArrayFile(file, history), StringArrayFileResult::Ok);
        EXPECT_EQ(history, written);
    }
}

TEST_F(ScriptRunTest, ScriptFolderListsItsFilesInReverseNameOrder)
{
    // ScriptFilePath and ListScriptFiles look under the program folder, here pointed at the
    // temporary folder.
    platform::setProgramFolderOverride(dir.path());
    const QString folder = dir.filePath(ftpfiles::kScriptFolder);
    // The subfolder must not appear as a row, as the count of two shows.
    ASSERT_TRUE(QDir().mkpath(folder + "/sub"));
    ASSERT_TRUE(WriteScriptFile(ScriptFilePath("alpha"), {}));
    ASSERT_TRUE(WriteScriptFile(ScriptFilePath("beta"), {R"(Upload "a" "b" "c")"}));
    // Opened ReadWrite so the file is not truncated, since setFileTime needs an open file.
    QFile old(ScriptFilePath("alpha"));
    ASSERT_TRUE(old.open(QIODevice::ReadWrite));
    ASSERT_TRUE(old.setFileTime(QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)), QFileDevice::FileModificationTime));
    old.close();

    const QList<ScriptFileRow> rows = ListScriptFiles();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].name, "beta");
    EXPECT_EQ(rows[1].name, "alpha");
    // The empty script's two bytes show as "2 BYTE", and the time is the modification time just
    // set, in year-month-day hour:minute:second form.
    EXPECT_EQ(rows[1].sizeText, "2 BYTE");
    EXPECT_EQ(rows[1].timeText, "2026-03-04 05:06:07");

    EXPECT_EQ(ScriptFilePath("beta"), folder + "/beta");
    // Empty names, dot names and names with a slash all get an empty path, so no name reaches
    // outside the script folder.
    for (const char* name : {"", ".", "..", "../tree.dat", "a/b"})
        EXPECT_EQ(ScriptFilePath(name), "") << name;
}
