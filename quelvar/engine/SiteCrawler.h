#pragma once

#include "quelvar/engine/CrawlCodes.h"
#include "quelvar/engine/RunDatabase.h"
#include "quelvar/engine/TextHelpers.h"
#include "quelvar/engine/UrlLinks.h"

#include "platform/HttpSession.h"

#include <QByteArray>
#include <QDateTime>
#include <QSet>
#include <QString>

#include <atomic>
#include <memory>

class CMyObject;
class CrawlerLog;

// Walks one site from the run's start URL into the run database, one page per Step,
// shallowest depth first. Holds no shared state: the interactive and a scheduled crawler run
// side by side. One thread drives a crawler; SetStopEvent may come from any thread.
class SiteCrawler {
public:
    static constexpr int kTimeoutSeconds = 30; // every network time-out of a fetch
    static constexpr int kMaxLogLines = 1000;
    static constexpr qsizetype kMaxPageBytes = 16 * 1024 * 1024; // a longer body is cut
    // Pages whose writes share a transaction: a crash loses at most these.
    static constexpr int kPagesPerCommit = 64;

    SiteCrawler();
    ~SiteCrawler();
    SiteCrawler(const SiteCrawler&) = delete;
    SiteCrawler& operator=(const SiteCrawler&) = delete;

    // Set before Open; null writes no log. The crawler does not own it.
    void SetLogList(CrawlerLog* log) { m_log = log; }

    // Takes the crawl settings of the run record (copied: the record may go away).
    void Configure(const CMyObject& run);
    // Connects to the run database and stores the start URL: kOk, the open's failure or the
    // insert's.
    crawlcode::Code Open();
    // One page: 0 when the crawl is finished, stopped or at its URL limit; -1 to call again.
    int Step();
    // Asks a running Step to end; Open clears the request.
    int SetStopEvent();
    bool StopRequested() const { return m_stop.load(); }

    // The link rules on this crawler's scope: kOk with the absolute link and its depth, or
    // kLinkRejected.
    crawlcode::Code NormalizeLink(QString* link, int* depth) const;

    // What the results page and the sitemap writer read after the crawl. Handing the
    // database over commits the writes still grouped in the crawl's transaction.
    RunDatabase& Database();
    double Priority(int depth) const; // depth 1..5
    const QString& ChangeFrequency() const { return m_changeFrequency; }
    int AddedCount() const { return m_addedCount; }

    // Page-reading helpers.
    static unsigned DetectCodePage(const QByteArray& page);
    static QString DecodePage(const QByteArray& page);
    // kOk with the text between <title> and </title>, kNoMoreLinks (and "") without them.
    static crawlcode::Code ExtractTitle(const QString& page, QString* title);
    // The same on a page whose ASCII lower-case copy the caller already has.
    static crawlcode::Code ExtractTitle(const QString& page, const QString& lowerPage, QString* title);
    static QString DescribeError(int status);
    // The error number a libcurl failure stands for, in the numbering DescribeError knows.
    static int NetworkErrorNumber(int curlCode);

    struct Fetch {
        crawlcode::Code code = crawlcode::kOk; // page read, kRedirect or kFetchFailed
        QString text;
        int status = 0; // HTTP status, or a network error number
        QString location; // raw Location header of a redirect
    };
    [[nodiscard]] Fetch FetchPage(const QString& url);

private:
    // The lines the crawler logs for each page.
    enum class LogKind {
        Separator = 0, // before each page
        Start = 1, // the URL taken up
        Fetched = 2, // the page answered or redirected
        Succeeded = 3, // the number of links added from it
        Failed = 4, // why the fetch failed
    };
    enum class TimeMode { Auto,
                          Current,
                          None };
    using Row = QPair<int, qint64>; // depth and fd_Index

    // position: where the line goes in the list, which shows the newest page on top.
    void Log(LogKind kind, int position, const QString& text);
    void SetCurrentPage(const QString& url);
    // now: the start of the step, taken only in the "Current" mode.
    QString PageTimeText(const QDateTime& now);
    crawlcode::Code SelectUnchecked(int depth, QString* url, qint64* index);
    int CrawlPage();
    int ReadLinks(const QString& page, int depth, qint64 index, const QString& timeText, bool* settled);
    // The writes of many pages go into one transaction: a commit per page costs more than the
    // page's own writes.
    void StartPageWrites();
    void EndPageWrites(const Row& row);
    // Commits the pages' writes; when that fails, their rows are passed over for the rest of
    // the run, as after a failed write.
    void CommitPages();

    RunDatabase m_database;
    std::unique_ptr<platform::HttpSession> m_http; // made by the first fetch, on the crawl thread
    CrawlerLog* m_log = nullptr;
    std::atomic<bool> m_stop{false};

    QString m_startUrl;
    QString m_runDbPath;
    TimeMode m_timeMode = TimeMode::Auto;
    int m_maxDepth = 5;
    int m_maxUrls = 40000;
    double m_priorities[5] = {0, 0, 0, 0, 0};
    QString m_changeFrequency;
    int m_addedCount = 0;
    LinkScope m_scope;
    QDateTime m_lastModified;

    // Rows whose result could not be written: passed over for the rest of the run, so a
    // failing database never makes the crawler fetch the same page again and again.
    QSet<Row> m_unsettled;
    QList<Row> m_uncommitted; // pages whose writes wait for the next commit

    // Read once a crawl: a language-file lookup costs more than a page's other log work.
    QString m_logTexts[5];
    bool m_logTextsRead = false;
    SecondsText m_nowText{FormatW3cTime};
    SecondsText m_logTime{FormatLogTime};
};

// The crawler of interactive runs; its database and settings serve the results page and the
// sitemap writer after the crawl. A scheduled run builds a crawler of its own.
extern SiteCrawler g_Crawler;
