#pragma once

#include <QString>

#include <atomic>
#include <memory>

class CMyObject;
class SiteCrawler;

// One crawl run of a project without a window, shared by the interactive run and the
// scheduled run: build the run record, lay out its folder, crawl, record it. Every failure
// comes back as a code; nothing is shown and nothing stays locked.
namespace runcode {
inline constexpr int kFolderFailed = -61; // the run folder could not be created
inline constexpr int kCopyFailed = -62; // the template could not be copied
inline constexpr int kRecordFailed = -63; // Log.dat could not be written
} // namespace runcode

enum class RunOrigin { Interactive,
                       Scheduled };

// The record of a new run of the project (on the thread that owns the lists): kind 2,
// parent the project, a fresh time-stamp id as name and folder, Log.dat and <id>.mdb in it,
// the fifteen crawl and output settings copied, and for an interactive run the FTP address,
// user, password, passive flag and port as well; RunResult 0.
std::unique_ptr<CMyObject> MakeRunRecord(CMyObject* project, RunOrigin origin);

// Creates the run folder and copies the template over the run database, whole or not at
// all: 0, kFolderFailed or kCopyFailed.
[[nodiscard]] int PrepareRunFolder(const CMyObject& run, const QString& templatePath);

// Configures and opens the crawler on the run, writes the run's Log.dat (RecordRun), steps
// until it is done and signals its stop event. Open's code becomes the run's RunResult and is
// returned; a failed open writes no Log.dat, one that cannot be written gives kRecordFailed
// and no crawl. So a run that crawled anything is found at the next start, however its crawl
// ended. The database stays open for the results page. A stop asked before Open (which
// clears the crawler's request) is passed on to the crawl.
[[nodiscard]] int CrawlRun(SiteCrawler& crawler, CMyObject& run, const std::atomic<bool>* stopAsked = nullptr);

// Makes sure the run's Log.dat (the first sixteen tags) is there, writing it whole, and the
// folder again, when it is not: 0 or kRecordFailed. The crawl writes it before its first page;
// the end of the run calls it again.
[[nodiscard]] int RecordRun(const CMyObject& run);

// The three steps in order; 0 when the run was crawled and recorded, so the caller adds it to
// the run list. A failed run leaves its folder and database on disk, which the next start
// clears when nothing was crawled into them. A stop asked while the folder is prepared holds
// for the crawl.
[[nodiscard]] int ExecuteRun(SiteCrawler& crawler, CMyObject& run, const QString& templatePath,
                             const std::atomic<bool>* stopAsked = nullptr);
