/*
 * Tests the transfer queue. QueueEntry is a text record of seven '?'-terminated fields, and image
 * numbers are chosen from job flags and results. TransferQueue keeps its rows in a string-array
 * file under load, append, remove, finish and save rules. The run machinery is covered too:
 * QueueRun, QueueJobMayRun, RunQueueJobs, QueueWorker and FtpRunner. Most tests reload the file
 * into a second TransferQueue to show what survives a restart. A ManualClock steps the count- and
 * time-based saving during a run, and WorkerThread::refuseNextStarts makes the next thread start
 * fail.
 */
#include "tormise/ftp/TransferQueue.h"
#include "tormise/ftp/FtpRunner.h"
#include "tormise/ftp/QueueWorker.h"
#include "platform/WorkerThread.h"

#include "tests/support/ManualClock.h"
#include "tormise/ftp/ObjectArchive.h"
#include "tormise/ftp/StringArrayFile.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Builds an entry with destination "/dest" and a fixed size, remark and second-site text; only the
// source, flags and site vary between tests.
QueueEntry entry(const QString& source, int flags = QueueEntry::kUploadFlags, const QString& site = "s")
{
    return {source, "/dest", "----", "upload to s", flags, site, "another is empty here"};
}

QStringList sourcesOf(const TransferQueue& queue)
{
    QStringList sources;
    for (const TransferQueue::Row& row : queue.rows())
        sources.append(row.entry.source);
    return sources;
}

// Reads the queue file straight from disk rather than through TransferQueue, so assertions see
// what a restart would see; a failed read fails the test.
QStringList storedTexts(const QString& path)
{
    QStringList texts;
    EXPECT_EQ(ReadStringArrayFile(path, texts), StringArrayFileResult::Ok);
    return texts;
}

} // namespace

TEST(QueueEntry, TextFormat)
{
    const QueueEntry e{"/a b", "/to", "12 KB", "remark", 66, "site", ""};
    EXPECT_EQ(e.toText(), "/a b?/to?12 KB?remark?66?site??");
    EXPECT_EQ(QueueEntry::fromText(e.toText()), e);
    EXPECT_EQ(e.toFields(), QStringList({"/a b", "/to", "12 KB", "remark", "66", "site", ""}));

    // Each of these is rejected: empty text, six or eight fields, a missing final '?', and a flags
    // field that is not a number or is empty.
    const char* notEntries[] = {
        "",
        "a?b?c?d?5?f?",
        "a?b?c?d?5?f?g?h?",
        "a?b?c?d?5?f?g",
        "a?b?c?d?five?f?g?",
        "a?b?c?d??f?g?",
    };
    for (const char* text : notEntries)
        EXPECT_FALSE(QueueEntry::fromText(QString::fromUtf8(text))) << text;

    // A line break stays inside its field; a '?' cannot be written at all.
    const QueueEntry twoLines{"/a\nb", "/to", "", "", 5, "s", ""};
    EXPECT_EQ(QueueEntry::fromText(twoLines.toText()), twoLines);
    EXPECT_FALSE((QueueEntry{"/a?b", "/to", "", "", 5, "s", ""}).isWritable());
    // A '?' in any field, here the site, makes fromFields refuse the entry.
    EXPECT_FALSE(QueueEntry::fromFields({"a", "b", "c", "d", "5", "s?", "t"}));
}

TEST(QueueEntry, Images)
{
    struct Case {
        int flags;
        int image;
    };
    // Flags outside the upload and download sets: 0x08|0x02 gives the site-to-site image, while
    // 0x04|0x40 and 0 fall back to download.
    const Case waiting[] = {
        {QueueEntry::kUploadFlags, queueimage::kUpload},
        {QueueEntry::kDownloadFlags, queueimage::kDownload},
        {0x08 | 0x02, queueimage::kSiteToSite},
        {0x04 | 0x40, queueimage::kDownload},
        {0, queueimage::kDownload},
    };
    for (const Case& c : waiting)
        EXPECT_EQ(QueueEntryImage(c.flags), c.image) << c.flags;

    using namespace queueresult;
    // Each result combines an outcome with a direction. A bare outcome or a bare direction gives
    // image 0, and with both kAborted and kFailed the failed image is chosen.
    const Case finished[] = {
        {kAborted | kUpload, 3}, {kAborted | kDownload, 4}, {kOther | kDownload, 6}, {kOther | kUpload, 5}, {kFailed | kDownload, 6}, {kFailed | kUpload, 5}, {kFailed, 0}, {kUpload, 0}, {kAborted | kFailed | kUpload, 5}, // the later rule wins
    };
    for (const Case& c : finished)
        EXPECT_EQ(FinishedJobImage(c.flags), c.image) << c.flags;
}

class QueueFileTest : public ::testing::Test {
protected:
    // A nested path, so loading must create the "ftp/parameter" folders before it can write the
    // empty file.
    QString queuePath() const { return dir.filePath("ftp/parameter/queue.dat"); }
    QTemporaryDir dir;
};

TEST_F(QueueFileTest, MissingFileIsCreatedEmpty)
{
    TransferQueue queue(queuePath());
    // Created means the file was missing and an empty one was written; a second queue then reads
    // it as Ok.
    EXPECT_EQ(queue.load(), StringArrayFileResult::Created);
    EXPECT_EQ(queue.size(), 0);
    EXPECT_EQ(storedTexts(queuePath()), QStringList());

    TransferQueue again(queuePath());
    EXPECT_EQ(again.load(), StringArrayFileResult::Ok);
    EXPECT_EQ(again.size(), 0);
}

TEST_F(QueueFileTest, EntriesAreStoredInListOrder)
{
    TransferQueue queue(queuePath());
    ASSERT_EQ(queue.load(), StringArrayFileResult::Created);
    ASSERT_TRUE(queue.append(entry("/c")));
    ASSERT_TRUE(queue.append(entry("/a", QueueEntry::kDownloadFlags)));
    ASSERT_TRUE(queue.append(entry("/b")));
    // The source holds '?', which the record cannot carry, so append refuses it and the file keeps
    // only the three entries.
    EXPECT_FALSE(queue.append(entry("/what?"))); // would break its record
    EXPECT_EQ(storedTexts(queuePath()), QStringList({entry("/c").toText(),
                                                     entry("/a", QueueEntry::kDownloadFlags).toText(),
                                                     entry("/b").toText()}));

    TransferQueue reloaded(queuePath());
    EXPECT_EQ(reloaded.load(), StringArrayFileResult::Ok);
    EXPECT_EQ(sourcesOf(reloaded), QStringList({"/c", "/a", "/b"}));
    EXPECT_EQ(reloaded.rows()[1].image, queueimage::kDownload);
    EXPECT_EQ(reloaded.rows()[0].image, queueimage::kUpload);

    // The indices are given out of order; both rows go, and the file is rewritten with the one
    // record left.
    reloaded.removeRows({2, 0});
    EXPECT_EQ(sourcesOf(reloaded), QStringList({"/a"}));
    EXPECT_EQ(storedTexts(queuePath()).size(), 1);
    // Entries added to be saved later reach the file with the caller's save.
    ASSERT_TRUE(reloaded.append(entry("/d"), TransferQueue::Save::Later));
    EXPECT_EQ(storedTexts(queuePath()).size(), 1);
    ASSERT_TRUE(reloaded.save());
    EXPECT_EQ(storedTexts(queuePath()).size(), 2);
    // clear empties the file as well as the rows.
    reloaded.clear();
    EXPECT_EQ(storedTexts(queuePath()), QStringList());
}

TEST_F(QueueFileTest, DamagedFileIsSetAsideAndTextsThatAreNoEntriesAreSkipped)
{
    // The file holds one valid entry and two texts that fromText rejects. load still reports Ok,
    // keeps the valid one and counts the two in skippedTexts.
    ASSERT_EQ(WriteStringArrayFile(queuePath(), {entry("/ok").toText(), "not an entry", "a?b?"}),
              StringArrayFileResult::Ok);
    TransferQueue queue(queuePath());
    EXPECT_EQ(queue.load(), StringArrayFileResult::Ok);
    EXPECT_EQ(sourcesOf(queue), QStringList({"/ok"}));
    EXPECT_EQ(queue.skippedTexts(), 2);

    QByteArray damaged = encodeStringArray({entry("/x").toText(), entry("/y").toText()});
    // Dropping the last four bytes of the encoded array leaves a truncated file that loading
    // reports as Damaged.
    damaged.chop(4);
    QFile file(queuePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(damaged);
    file.close();

    TransferQueue fromDamaged(queuePath());
    EXPECT_EQ(fromDamaged.load(), StringArrayFileResult::Damaged);
    EXPECT_EQ(fromDamaged.size(), 0);
    // After this first write, the old damaged bytes are found unchanged beside the queue file
    // under the ".damaged" suffix.
    ASSERT_TRUE(fromDamaged.append(entry("/new")));
    QFile aside(queuePath() + ".damaged");
    ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
    EXPECT_EQ(aside.readAll(), damaged);
}

TEST_F(QueueFileTest, UnwritableFileKeepsTheEntriesAndSaysWhy)
{
    QFile blocker(dir.filePath("ftp"));
    // A plain file named "ftp" makes creating "ftp/parameter" impossible, so every write of the
    // queue fails while the rows stay in memory.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where the folder should be
    blocker.close();
    TransferQueue queue(queuePath());
    EXPECT_EQ(queue.load(), StringArrayFileResult::CannotWrite);
    EXPECT_TRUE(queue.append(entry("/a")));
    EXPECT_FALSE(queue.save());
    EXPECT_EQ(sourcesOf(queue), QStringList({"/a"}));
    // lastError names the file and stays within 260 characters.
    EXPECT_TRUE(queue.lastError().contains("queue.dat"));
    EXPECT_LE(queue.lastError().size(), 260);
}

TEST_F(QueueFileTest, FinishedJobsLeaveOrShowTheirResult)
{
    TransferQueue queue(queuePath());
    ASSERT_EQ(queue.load(), StringArrayFileResult::Created);
    ASSERT_TRUE(queue.append(entry("/dup", QueueEntry::kUploadFlags, "first")));
    ASSERT_TRUE(queue.append(entry("/other")));
    ASSERT_TRUE(queue.append(entry("/DUP", QueueEntry::kUploadFlags, "second")));

    // Duplicates of a source: the first one is always the one affected.
    EXPECT_EQ(queue.finishJob("/Dup", queueresult::kFailed | queueresult::kUpload), 0);
    EXPECT_EQ(queue.rows()[0].image, queueimage::kUploadFailed);
    EXPECT_EQ(queue.rows()[2].image, queueimage::kUpload);
    EXPECT_EQ(queue.findEntry("/dup")->site, "first");

    // A done result removes the row, so the next lookup of "/dup" reaches the second duplicate; an
    // unknown source returns -1.
    EXPECT_EQ(queue.finishJob("/dup", queueresult::kDone | queueresult::kUpload), 0);
    EXPECT_EQ(sourcesOf(queue), QStringList({"/other", "/DUP"}));
    EXPECT_EQ(queue.findEntry("/dup")->site, "second");
    EXPECT_EQ(queue.finishJob("/missing", queueresult::kDone), -1);

    ASSERT_TRUE(queue.save());
    EXPECT_EQ(storedTexts(queuePath()).size(), 2);
}

TEST_F(QueueFileTest, FinishedJobIsSavedEvenWhenNoRunnerSavesAfterIt)
{
    // A stop wakes the runner before the job's own finish comes in; nothing saves after that.
    TransferQueue queue(queuePath());
    ASSERT_EQ(queue.load(), StringArrayFileResult::Created);
    for (const char* source : {"/A", "/B"})
        ASSERT_TRUE(queue.append(entry(source)));
    // Outside a run, a finish is written at once, so the reload below no longer sees "/B".
    queue.finishJob("/B", queueresult::kDone | queueresult::kUpload);

    TransferQueue reloaded(queuePath());
    ASSERT_EQ(reloaded.load(), StringArrayFileResult::Ok);
    EXPECT_EQ(sourcesOf(reloaded), QStringList({"/A"})); // a done job must not come back at the next start
}

TEST_F(QueueFileTest, DuringARunFinishesAreWrittenWhenDueAndAllAtItsEnd)
{
    testsupport::ManualClock clock;
    // Twenty more jobs than kSaveEveryJobs, so the count threshold is crossed with jobs still left
    // for the timing and end-of-run checks.
    constexpr int kJobs = TransferQueue::kSaveEveryJobs + 20;
    TransferQueue queue(queuePath());
    ASSERT_EQ(queue.load(), StringArrayFileResult::Created);
    for (int i = 0; i < kJobs; ++i)
        ASSERT_TRUE(queue.append(entry(QString("/f%1").arg(i)), TransferQueue::Save::Later));
    ASSERT_TRUE(queue.append(entry("/copy", QueueEntry::kSecondSite | QueueEntry::kFromSite)));
    const auto stored = [&] { return int(storedTexts(queuePath()).size()); };
    const auto finish = [&](const QString& source) { queue.finishJob(source, queueresult::kDone | queueresult::kUpload); };

    // Between beginRun and endRun, finishes are held back until kSaveEveryJobs of them wait or the
    // oldest waiting one is kSaveInterval old.
    queue.beginRun();
    int finished = 0;
    for (; finished < TransferQueue::kSaveEveryJobs - 1; ++finished)
        finish(QString("/f%1").arg(finished));
    // kSaveEveryJobs-1 finishes are only in memory, so the file still has all kJobs+1 entries.
    EXPECT_EQ(stored(), kJobs + 1); // a kill now brings those jobs back: nothing queued is lost
    finish(QString("/f%1").arg(finished++)); // the count is due
    // The kSaveEveryJobs-th finish writes all the waiting ones, so the file matches what remains.
    EXPECT_EQ(stored(), kJobs + 1 - finished);

    finish(QString("/f%1").arg(finished++));
    clock.advance(TransferQueue::kSaveInterval - std::chrono::milliseconds(1));
    finish(QString("/f%1").arg(finished++));
    // Two finishes wait unwritten, the second 1 ms short of kSaveInterval after the first, so the
    // file still holds both rows: what remains plus 2.
    EXPECT_EQ(stored(), kJobs + 1 - finished + 2);
    clock.advance(std::chrono::milliseconds(1)); // the first of them has waited long enough
    finish(QString("/f%1").arg(finished++));
    // The first waiting finish is now exactly kSaveInterval old, so this finish writes all three.
    EXPECT_EQ(stored(), kJobs + 1 - finished);

    // A copy between two sites asks nothing when run again: written at once.
    finish(QString("/f%1").arg(finished++));
    finish("/copy");
    // Finishing "/copy" (kSecondSite|kFromSite) writes at once and takes the waiting f-job with
    // it. The count is kJobs+1 entries, minus the finished f-jobs, minus the copy.
    EXPECT_EQ(stored(), kJobs - finished);

    // The run's end writes what waits; after it every finish is written at once.
    finish(QString("/f%1").arg(finished++));
    // Neither the done finish before this nor this failed one is due, so the file still has the
    // row removed just before: kJobs - finished + 1.
    queue.finishJob(QString("/f%1").arg(finished), queueresult::kFailed | queueresult::kUpload);
    EXPECT_EQ(stored(), kJobs - finished + 1);
    // endRun writes what waits and returns true. The reload then matches memory row for row, with
    // the failed job still listed.
    EXPECT_TRUE(queue.endRun());
    TransferQueue reloaded(queuePath());
    ASSERT_EQ(reloaded.load(), StringArrayFileResult::Ok);
    EXPECT_EQ(sourcesOf(reloaded), sourcesOf(queue));
    EXPECT_EQ(reloaded.size(), kJobs - finished);
    // ++finished skips the failed job's index to the next f-job; now that the run has ended, this
    // finish is written at once.
    finish(QString("/f%1").arg(++finished));
    EXPECT_EQ(stored(), kJobs - finished);
}

TEST(QueueRun, JobsRunFromTheLastSelectedRowAndStopAfterTheCurrentJob)
{
    QTemporaryDir dir;
    TransferQueue queue(dir.filePath("queue.dat"));
    ASSERT_EQ(queue.load(), StringArrayFileResult::Created);
    for (const char* source : {"/A", "/skip", "/B", "/C"})
        ASSERT_TRUE(queue.append(entry(source)));

    // Selected rows run from the highest index down, whatever order they are given in: rows 3, 2,
    // 0 give "/C", "/B", "/A", and row 1 is never visited.
    QueueRun selected = QueueRun::ofRows(queue, {3, 0, 2});
    EXPECT_EQ(selected.next(), "/C");
    EXPECT_EQ(selected.next(), "/B");
    EXPECT_EQ(selected.next(), "/A");
    EXPECT_EQ(selected.next(), std::nullopt);
    EXPECT_FALSE(selected.stoppedEarly());

    QueueRun all = QueueRun::ofAll(queue);
    EXPECT_EQ(all.next(), "/C");
    EXPECT_EQ(all.next(), "/B");
    // A stop after a job is handed out lets that job finish. next then returns nothing, and the
    // run counts as stopped early because a job was left unstarted.
    all.requestStop(); // while B runs: B finishes, A is never started
    EXPECT_EQ(all.next(), std::nullopt);
    EXPECT_TRUE(all.stoppedEarly());
    EXPECT_EQ(all.next(), std::nullopt);

    QueueRun lastJob = QueueRun::ofRows(queue, {0});
    EXPECT_EQ(lastJob.next(), "/A");
    // A stop during the last job leaves nothing unstarted, so stoppedEarly stays false.
    lastJob.requestStop(); // during the last job: the run still ends as done
    EXPECT_EQ(lastJob.next(), std::nullopt);
    EXPECT_FALSE(lastJob.stoppedEarly());

    EXPECT_TRUE(QueueRun::ofRows(queue, {}).isEmpty());
}

TEST(QueueRun, JobsRunOnlyWithKnownSites)
{
    CFtpSiteMap sites;
    for (const char* name : {"home", "work"}) {
        auto site = std::make_unique<CFtpSiteInfo>();
        site->name = name;
        sites.SetAt(name, std::move(site));
    }
    struct Case {
        int flags;
        QString site;
        QString second;
        bool mayRun;
    };
    // A job may run when its site is a known key. Only with 0x02 set must the second-site field
    // also name a known site.
    const Case cases[] = {
        {QueueEntry::kUploadFlags, "home", "another is empty here", true},
        {QueueEntry::kDownloadFlags, "gone", "", false},
        {0x02 | 0x08, "home", "work", true},
        {0x02 | 0x08, "home", "gone", false},
        {0x08, "home", "gone", true}, // without 2 the second site is not asked for
        {QueueEntry::kUploadFlags, "Home", "", false}, // site names are exact keys
    };
    for (const Case& c : cases) {
        const QueueEntry e{"/src", "/dst", "", "", c.flags, c.site, c.second};
        EXPECT_EQ(QueueJobMayRun(e, sites), c.mayRun) << c.flags << " " << c.second.toStdString();
    }
    // The skip message is the source followed by fixed text.
    EXPECT_EQ(QueueJobSkippedMessage("/src"), "/src site information lost!");
}

TEST(QueueRun, RunnerCarriesOutKnownJobsAndEachFinishIsSaved)
{
    QTemporaryDir dir;
    const QString treePath = dir.filePath("tree.dat");
    CFtpSiteMap sites;
    auto home = std::make_unique<CFtpSiteInfo>();
    home->name = "home";
    sites.SetAt("home", std::move(home));
    // RunQueueJobs reads the sites from treePath, so the table is written to disk first; "gone" is
    // never saved.
    ASSERT_EQ(SaveSiteTable(sites, treePath), SiteFileResult::Ok);

    TransferQueue queue(dir.filePath("queue.dat"));
    ASSERT_EQ(queue.load(), StringArrayFileResult::Created);
    for (const char* source : {"/A", "/lost", "/B", "/C"})
        ASSERT_TRUE(queue.append(entry(source, QueueEntry::kUploadFlags, QString(source) == "/lost" ? "gone" : "home")));

    struct Case {
        const char* name;
        bool stopDuringB;
        QueueRunEnd end;
        QStringList carried;
        QStringList left;
    };
    // In the whole run C, B and A are carried out, "/lost" is skipped with a message, and B fails
    // and stays. A stop during B leaves A unstarted, and "/lost" is never reached, so there is no
    // skip message.
    const Case cases[] = {
        {"whole run", false, kQueueRunDone, {"/C", "/B", "/A"}, {"/lost", "/B"}},
        {"stop during B", true, kQueueRunStopped, {"/C", "/B"}, {"/A", "/lost", "/B"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TransferQueue q(dir.filePath(QString(c.name) + ".dat"));
        ASSERT_EQ(q.load(), StringArrayFileResult::Created);
        for (const TransferQueue::Row& row : queue.rows())
            ASSERT_TRUE(q.append(row.entry));
        QueueRun run = QueueRun::ofAll(q);
        QStringList carried, skipped;
        QueueJobHost host;
        // Stands in for the transfer: it records the source, checks the full field list and
        // reports the finish to the queue as a real job would, failing only "/B".
        host.carryOut = [&](const QStringList& fields) {
            carried.append(fields[0]);
            EXPECT_EQ(fields.size(), QueueEntry::kFieldCount);
            if (fields[0] == "/B") {
                if (c.stopDuringB)
                    run.requestStop();
                q.finishJob(fields[0], queueresult::kFailed | queueresult::kUpload);
            } else {
                q.finishJob(fields[0], queueresult::kDone | queueresult::kUpload);
            }
        };
        host.skipped = [&](const QString& line) { skipped.append(line); };
        EXPECT_EQ(RunQueueJobs(q, run, treePath, host), c.end);
        EXPECT_EQ(carried, c.carried);
        EXPECT_EQ(skipped, c.stopDuringB ? QStringList{} : QStringList{"/lost site information lost!"});
        EXPECT_EQ(sourcesOf(q), c.left);
        TransferQueue saved(q.filePath());
        ASSERT_EQ(saved.load(), StringArrayFileResult::Ok);
        // B's failed finish is already in the file when RunQueueJobs returns.
        EXPECT_EQ(sourcesOf(saved), c.left); // B is saved with its result before the run ends
        EXPECT_EQ(q.rows()[c.left.indexOf("/B")].image, queueimage::kUploadFailed);
    }
}

// Without a thread the run ends at once as stopped, so the window's end path unlocks; the
// next run goes.
TEST(QueueRun, WorkerWithoutAThreadEndsTheRunAtOnce)
{
    QTemporaryDir dir;
    TransferQueue queue(dir.filePath("queue.dat"));
    ASSERT_EQ(queue.load(), StringArrayFileResult::Created);
    QueueWorker worker(queue, dir.filePath("tree.dat"));
    QList<QueueRunEnd> ends;
    QueueWorker::Host host;
    host.dispatch = [](const QStringList&) { return false; };
    host.skipped = [](const QString&) {};
    host.ended = [&](QueueRunEnd end) { ends << end; };
    // Makes the worker's next thread start fail. The run must still report its end, as stopped, so
    // the caller is not left waiting.
    platform::WorkerThread::refuseNextStarts(1);
    worker.start({}, host);
    EXPECT_EQ(ends, QList<QueueRunEnd>{kQueueRunStopped});
    // With threads allowed again, this empty run ends as done once joined.
    worker.start({}, host);
    worker.join();
    EXPECT_EQ(ends, (QList<QueueRunEnd>{kQueueRunStopped, kQueueRunDone}));
}

TEST(FtpRunner, WithoutAThreadDropsEveryJob)
{
    // With the runner's thread refused, post drops the job rather than queuing it: nothing pends,
    // and shutdown never runs it.
    platform::WorkerThread::refuseNextStarts(1);
    tormise::FtpRunner runner;
    bool ran = false;
    runner.post([&] { ran = true; });
    EXPECT_EQ(runner.pendingJobs(), 0);
    runner.shutdown();
    EXPECT_FALSE(ran);
}
