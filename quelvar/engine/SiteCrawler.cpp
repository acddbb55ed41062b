/*
 * Crawls a site one page per Step. Each step takes the first unchecked URL of the lowest depth
 * from the run database and fetches it over HTTP. It then stores the page's in-scope links and
 * marks it as a checked page, a redirect or a dead link. Page writes are grouped into transactions
 * of kPagesPerCommit rows; rows whose write or commit failed go into m_unsettled, and later
 * selections skip them for the rest of this run. Configure must come before Open, and Open before
 * Step; Step returns 0 once nothing is left, a stop was asked or the URL limit was reached, and -1
 * otherwise.
 */
#include "quelvar/engine/SiteCrawler.h"

#include "quelvar/engine/CrawlCodes.h"
#include "quelvar/engine/CrawlerLog.h"
#include "quelvar/engine/ProjectRecord.h"
#include "quelvar/engine/TextHelpers.h"

#include "platform/Clock.h"
#include "platform/IntegerText.h"
#include "platform/KillPoint.h"
#include "platform/SafeFormat.h"

#include <QStringBuilder>

#include <curl/curl.h>

namespace {

// The leading decimal number of a setting text; 0 when there is none. One too large for an
// int stands at the int's limit, so a huge URL limit means no limit rather than none at all.
int leadingNumber(const QString& text)
{
    constexpr platform::IntegerRules kRules{.skipBlanks = true, .allowSign = true, .leadingDigits = true, .overflow = platform::IntegerOverflow::Saturate};
    return platform::parseInteger<int>(text, kRules).value_or(0);
}

double decimalNumber(const QString& text)
{
    bool ok = false;
    // Blanks around the text are trimmed: "0.8" gives 0.8, while "high" or an empty text gives
    // 0.0.
    const double value = text.trimmed().toDouble(&ok);
    return ok ? value : 0.0;
}

// Indexed by bit of the run's Type mask: bit 0 is ".html" and bit 9 is ".net".
const char* const kExtensions[] = {".html", ".htm", ".php", ".jsp", ".aspx",
                                   ".asp", ".cgi", ".shtml", ".shtm", ".net"};

const QString kSeparator = QStringLiteral(
    "- - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - -");

} // namespace

SiteCrawler g_Crawler;

SiteCrawler::SiteCrawler() = default;
SiteCrawler::~SiteCrawler() = default;

void SiteCrawler::Configure(const CMyObject& run)
{
    m_startUrl = run.URL;
    // The link rules hold from here, so a link can be checked without a crawl.
    m_scope.startHost = GetUrlHost(m_startUrl);
    m_scope.siteRoot = GetUrlRoot(m_startUrl);
    m_scope.startDepth = CountUrlDepth(m_startUrl);
    m_runDbPath = run.RunDbPath;
    // Any LastTime other than exactly "Auto" or "Current" gives pages no time at all.
    m_timeMode = run.LastTime == QLatin1String("Auto")      ? TimeMode::Auto
                 : run.LastTime == QLatin1String("Current") ? TimeMode::Current
                                                            : TimeMode::None;
    m_maxUrls = leadingNumber(run.Count);
    m_maxDepth = leadingNumber(run.Deepth);
    // Both hold the same limit: the scope rejects deeper links, and CrawlPage never selects deeper
    // rows.
    m_scope.maxDepth = m_maxDepth;
    m_scope.extensions.clear();
    // A Type of "5" sets bits 0 and 2, so only ".html" and ".php" links are in scope; bits above 9
    // are ignored.
    const int mask = leadingNumber(run.Type);
    for (int bit = 0; bit < 10; ++bit)
        if (mask & (1 << bit))
            m_scope.extensions.append(QString::fromLatin1(kExtensions[bit]));
    const QString* levels[] = {&run.Level1, &run.Level2, &run.Level3, &run.Level4, &run.Level5};
    for (int i = 0; i < 5; ++i)
        m_priorities[i] = decimalNumber(*levels[i]);
    m_changeFrequency = run.Freq;
    // The URL limit counts URLs added since this Configure, not those already in the database.
    m_addedCount = 0;
}

crawlcode::Code SiteCrawler::Open()
{
    // Both lists describe the previously opened database, so a crawler opened again starts with no
    // rows skipped or pending.
    m_unsettled.clear();
    m_uncommitted.clear();
    m_logTextsRead = false;
    const crawlcode::Code opened = m_database.open(m_runDbPath);
    if (opened != crawlcode::kOk)
        return opened;
    m_database.beginBulkWrites();
    const crawlcode::Code inserted = m_database.insertUrl(m_startUrl, 1);
    // A start URL already stored, as in a database opened again, is not a failure.
    if (inserted != crawlcode::kOk && inserted != crawlcode::kAlreadyPresent)
        return inserted;
    // Open clears any stop signalled before it; CrawlRun signals such a stop again after Open.
    m_stop.store(false);
    return crawlcode::kOk;
}

int SiteCrawler::SetStopEvent()
{
    m_stop.store(true);
    return 0;
}

double SiteCrawler::Priority(int depth) const
{
    // Depth 1 takes Level1 and depth 5 takes Level5; any other depth gives 0.0.
    return depth >= 1 && depth <= 5 ? m_priorities[depth - 1] : 0.0;
}

crawlcode::Code SiteCrawler::NormalizeLink(QString* link, int* depth) const
{
    return ::NormalizeLink(m_scope, link, depth);
}

void SiteCrawler::SetCurrentPage(const QString& url)
{
    EnterPage(&m_scope, url);
}

crawlcode::Code SiteCrawler::SelectUnchecked(int depth, QString* url, qint64* index)
{
    // Rows in m_unsettled are passed over, so a page whose result could not be stored is not
    // fetched again and again.
    return m_database.selectUnchecked(depth, url, index, [this, depth](qint64 key) {
        return m_unsettled.contains({depth, key});
    });
}

QString SiteCrawler::PageTimeText(const QDateTime& now)
{
    switch (m_timeMode) {
    // m_lastModified is the server's Last-Modified time when FetchPage could read one, else the
    // time of the fetch.
    case TimeMode::Auto: return FormatW3cTime(m_lastModified);
    case TimeMode::Current: return m_nowText.of(now);
    case TimeMode::None: break;
    }
    return QString();
}

RunDatabase& SiteCrawler::Database()
{
    // Pending page writes are committed first, so whoever reads the database sees every page the
    // crawl has handled.
    CommitPages();
    return m_database;
}

void SiteCrawler::StartPageWrites()
{
    // Without a transaction (one could not be opened) each write stands on its own.
    if (!m_database.inTransaction())
        (void)m_database.begin();
}

void SiteCrawler::EndPageWrites(const Row& row)
{
    m_uncommitted.append(row);
    // Rows are counted whether or not a transaction is open; with none open, CommitPages commits
    // nothing and only clears the list.
    if (m_uncommitted.size() >= kPagesPerCommit)
        CommitPages();
}

void SiteCrawler::CommitPages()
{
    if (m_database.inTransaction()) {
        if (m_database.commit())
            platform::killPoint("pages-committed");
        else
            for (const Row& row : std::as_const(m_uncommitted))
                m_unsettled.insert(row);
    }
    m_uncommitted.clear();
}

int SiteCrawler::Step()
{
    // CrawlPage returns -1 to go on and 0 to end.
    const int result = CrawlPage();
    if (result == 0) {
        // Finished, stopped or at the limit: every row is on disk before the caller goes on.
        CommitPages();
        // Pairs with beginBulkWrites in Open.
        m_database.endBulkWrites();
    }
    return result;
}

int SiteCrawler::CrawlPage()
{
    // The step's own time is only ever stored in the "Current" mode.
    const QDateTime now = m_timeMode == TimeMode::Current ? platform::wallNowUtc() : QDateTime();
    QString url;
    qint64 index = 0;
    int depth = 0;
    // Depths are tried from 1 upward, so the shallowest unchecked page always comes first. A max
    // depth of 0 selects nothing and ends the crawl at once.
    for (int d = 1; d <= qMin(m_maxDepth, RunDatabase::kDepthTables); ++d) {
        // A selection that succeeds with an empty URL counts as no page at that depth.
        if (SelectUnchecked(d, &url, &index) == crawlcode::kOk && !url.isEmpty()) {
            depth = d;
            break;
        }
    }
    if (depth == 0)
        return 0;
    Log(LogKind::Separator, 0, QString());
    Log(LogKind::Start, 1, url);

    const Fetch fetched = FetchPage(url);
    const Row row{depth, index};

    // This covers network errors, whose status comes from NetworkErrorNumber, and HTTP answers
    // outside 2xx and 301..303, whose status is the HTTP code; for example, a 404 is stored as
    // "object not found".
    if (fetched.code == crawlcode::kFetchFailed) {
        const QString reason = DescribeError(fetched.status);
        StartPageWrites();
        if (m_database.recordDeadLink(url, reason, depth, index) != crawlcode::kOk)
            m_unsettled.insert(row);
        EndPageWrites(row);
        Log(LogKind::Failed, 2, reason);
        // A dead link ends the crawl only when a stop was asked; otherwise the next step takes the
        // next page.
        return m_stop.load() ? 0 : -1;
    }

    if (fetched.code == crawlcode::kRedirect) {
        Log(LogKind::Fetched, 2, QString());
        StartPageWrites();
        // Past the URL limit no target is added: a server that redirects each address to a
        // new one would otherwise keep the crawl going for ever.
        if (!fetched.location.isEmpty() && m_addedCount <= m_maxUrls) {
            SetCurrentPage(url);
            QString target = fetched.location;
            int targetDepth = 0;
            if (NormalizeLink(&target, &targetDepth) == crawlcode::kOk
                && m_database.insertUrl(target, targetDepth) == crawlcode::kOk)
                ++m_addedCount;
        }
        // Handled, so never fetched again, but no page: the sitemap lists its target instead.
        if (m_database.markChecked(depth, index, QString(), RunDatabase::kCheckedRedirect, PageTimeText(now))
            != crawlcode::kOk)
            m_unsettled.insert(row);
        EndPageWrites(row);
        Log(LogKind::Succeeded, 3, QStringLiteral("0"));
        // As after a dead link: a run of redirects must not hold off a stop.
        return m_stop.load() ? 0 : -1;
    }

    if (fetched.code != crawlcode::kOk)
        return -1;

    Log(LogKind::Fetched, 2, QString());
    // This must come before ReadLinks, because the links found are normalized against the scope
    // that EnterPage has just set for this page.
    SetCurrentPage(url);
    StartPageWrites();
    bool settled = false;
    const int result = ReadLinks(fetched.text, depth, index, PageTimeText(now), &settled);
    // A page left unchecked on purpose (a stop) ends the crawl anyway.
    if (!settled && result != 0)
        m_unsettled.insert(row);
    EndPageWrites(row);
    return result;
}

int SiteCrawler::ReadLinks(const QString& page, int depth, qint64 index, const QString& timeText,
                           bool* settled)
{
    // One lowered copy serves every case-insensitive search of the page, for links and for the
    // title.
    const QString lowerPage = AsciiLower(page);
    // The page's links are gathered before any is stored, so the duplicate tests of all of
    // them can be read ahead together: in a big crawl each test waits on memory.
    QList<RunDatabase::FoundUrl> links;
    qsizetype position = 0;
    for (;;) {
        if (m_stop.load())
            return 0;
        QString link;
        const crawlcode::Code code = NextLink(page, lowerPage, &position, &link);
        if (code == crawlcode::kNoMoreLinks)
            break;
        int linkDepth = 0;
        // Links that NextLink could not read, or that fall outside the scope, are dropped here
        // before any database work.
        if (code == crawlcode::kOk && NormalizeLink(&link, &linkDepth) == crawlcode::kOk)
            links.append(m_database.readAhead(link, linkDepth));
    }
    m_database.readAheadKeys(links);
    int linksAdded = 0;
    bool limitReached = false;
    for (const RunDatabase::FoundUrl& link : std::as_const(links)) {
        if (m_stop.load())
            return 0;
        // The limit stops the reading of links, not the page: it was fetched whole and is kept,
        // or a limit reached on the start page would leave nothing to review.
        limitReached = m_addedCount > m_maxUrls;
        if (limitReached)
            break;
        // Only a link new to the database counts toward the limit and toward the logged number of
        // links added.
        if (m_database.insertUrl(link) == crawlcode::kOk) {
            ++m_addedCount;
            ++linksAdded;
        }
    }
    // A stop asked during insertion leaves the page unchecked and *settled false, so CrawlPage
    // does not add it to m_unsettled.
    if (m_stop.load())
        return 0;
    QString title;
    (void)ExtractTitle(page, lowerPage, &title); // a page without a title is kept with an empty one
    *settled = m_database.markChecked(depth, index, title, RunDatabase::kCheckedPage, timeText) == crawlcode::kOk;
    Log(LogKind::Succeeded, 3, QString::number(linksAdded));
    // Returning 0 at the limit ends the whole crawl after this page.
    return limitReached ? 0 : -1;
}

namespace {

// Collects a fetched body up to kMaxPageBytes; cut records that the rest was refused.
struct BodyReader {
    QByteArray bytes;
    bool cut = false;
};

} // namespace

SiteCrawler::Fetch SiteCrawler::FetchPage(const QString& url)
{
    Fetch result;
    platform::HttpOptions options;
    options.connectTimeoutMs = kTimeoutSeconds * 1000L;
    options.stallTimeoutSec = kTimeoutSeconds;
    BodyReader body;
    // The HTTP session is made on first use and kept for every later page of this crawler.
    if (!m_http)
        m_http = std::make_unique<platform::HttpSession>();
    const platform::HttpResponse response = m_http->get(url, options, [&body](const char* data, size_t size) {
        const qsizetype room = kMaxPageBytes - body.bytes.size();
        body.bytes.append(data, qMin<qsizetype>(room, qsizetype(size)));
        // Returning false makes libcurl abort the transfer, which it reports as CURLE_WRITE_ERROR.
        // The check below treats that as success when the body was cut here.
        if (qsizetype(size) > room) {
            body.cut = true;
            return false;
        }
        return true;
    });
    const bool failed = response.curlCode != CURLE_OK && !(body.cut && response.curlCode == CURLE_WRITE_ERROR);
    if (failed) {
        result.code = crawlcode::kFetchFailed;
        result.status = NetworkErrorNumber(response.curlCode);
        return result;
    }
    const int status = int(response.status);
    result.status = status;
    // A status of 0 returns the result as initialized, with no text and no location.
    if (status == 0)
        return result;
    if (status >= 200 && status <= 299) {
        m_lastModified = platform::wallNowUtc();
        const QByteArray header = response.header("Last-Modified");
        if (!header.isEmpty()) {
            const time_t seconds = curl_getdate(header.constData(), nullptr);
            const QDateTime stamp = QDateTime::fromSecsSinceEpoch(qint64(seconds), Qt::UTC);
            // curl_getdate gives -1 for a date it cannot read. A parsed year of 1970 is also
            // refused, and the fetch time is kept.
            if (seconds != time_t(-1) && stamp.date().year() != 1970)
                m_lastModified = stamp;
        }
        result.text = DecodePage(body.bytes);
        return result;
    }
    // Other 3xx codes, 307 among them, fall through to kFetchFailed and are stored as dead links.
    if (status == 301 || status == 302 || status == 303) {
        result.location = QString::fromUtf8(response.header("Location"));
        m_lastModified = platform::wallNowUtc();
        result.code = crawlcode::kRedirect;
        return result;
    }
    result.code = crawlcode::kFetchFailed;
    return result;
}

int SiteCrawler::NetworkErrorNumber(int curlCode)
{
    // Codes not listed, including a CURLE_WRITE_ERROR that did not come from a cut body, give
    // 12004.
    switch (curlCode) {
    case CURLE_OPERATION_TIMEDOUT:
        return 12002; // timed out
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
        return 12005; // invalid URL
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_RESOLVE_HOST:
        return 12007; // name not resolved
    case CURLE_COULDNT_CONNECT:
        return 12029; // cannot connect
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_GOT_NOTHING:
    case CURLE_BAD_CONTENT_ENCODING:
        return 12152; // response could not be parsed
    case CURLE_PARTIAL_FILE:
        return 12030; // connection aborted
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
        return 12031; // connection reset
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
        return 12157; // secure channel error
    default:
        return 12004; // internal error
    }
}

unsigned SiteCrawler::DetectCodePage(const QByteArray& page)
{
    // Only ASCII letters are folded; the search for "charset" and the names in the table are
    // matched in lower case.
    QByteArray lower = page;
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = char(c + ('a' - 'A'));
    const qsizetype p = lower.indexOf("charset");
    if (p < 0)
        return 0;
    const qsizetype e = lower.indexOf('>', p);
    // A "charset" at byte 0, or one with no '>' after it, gives 0.
    if (!(p > 0 && e > 0))
        return 0;
    // For content="text/html; charset=utf-8" /> the text after "charset" up to '>' is =utf-8" / .
    // Removing '=' and cutting at the blank leaves utf-8" , and removing the quote leaves utf-8,
    // code page 65001.
    QByteArray value = lower.mid(p + 7, e - p - 7);
    value.replace("=", "");
    value = value.trimmed();
    if (const qsizetype blank = value.indexOf(' '); blank > 0)
        value.truncate(blank);
    value.replace("=", "");
    value.replace("\"", "");
    static const struct {
        const char* name;
        unsigned codePage;
    } table[] = {{"utf-8", 65001}, {"asmo-708", 708}, {"windows-874", 874}, {"cp875", 875}, {"shift_jis", 932}, {"gb2312", 936}, {"ks_c_5601-1987", 949}, {"big5", 950}, {"johab", 1361}, {"x-mac-japanese", 10001}};
    for (const auto& entry : table)
        if (value == entry.name)
            return entry.codePage;
    return 0;
}

QString SiteCrawler::DecodePage(const QByteArray& page)
{
    const unsigned codePage = DetectCodePage(page);
    // When no name matches, or the code page yields no text, the bytes are read by AnsiToString.
    QString text = codePage ? CodePageToString(codePage, page) : QString();
    if (text.isEmpty())
        text = AnsiToString(page);
    return text;
}

crawlcode::Code SiteCrawler::ExtractTitle(const QString& page, QString* title)
{
    return ExtractTitle(page, AsciiLower(page), title);
}

crawlcode::Code SiteCrawler::ExtractTitle(const QString& page, const QString& lower, QString* title)
{
    title->clear();
    const qsizetype open = lower.indexOf(QStringLiteral("<title>"));
    if (open < 0)
        return crawlcode::kNoMoreLinks;
    // The close tag is searched for only after the open tag; a title without one gives
    // kNoMoreLinks and an empty title.
    const qsizetype close = lower.indexOf(QStringLiteral("</title>"), open + 7);
    if (close < 0)
        return crawlcode::kNoMoreLinks;
    *title = page.mid(open + 7, close - open - 7);
    return crawlcode::kOk;
}

QString SiteCrawler::DescribeError(int status)
{
    switch (status) {
    case 300: return QStringLiteral("server couldn't decide what to return");
    case 301: return QStringLiteral("object permanently moved");
    case 302: return QStringLiteral("object temporarily moved");
    case 303: return QStringLiteral("redirection w/ new access method");
    case 304: return QStringLiteral("if-modified-since was not modified");
    case 305: return QStringLiteral("redirection to proxy, location header specifies proxy to use");
    case 307: return QStringLiteral("HTTP/1.1: keep same verb");
    case 400: return QStringLiteral("invalid syntax");
    case 401: return QStringLiteral("access denied");
    case 402: return QStringLiteral("payment required");
    case 403: return QStringLiteral("request forbidden");
    case 404: return QStringLiteral("object not found");
    case 405: return QStringLiteral("method is not allowed");
    case 406: return QStringLiteral("no response acceptable to client found");
    case 407: return QStringLiteral("proxy authentication required");
    case 408: return QStringLiteral("server timed out waiting for request");
    case 409: return QStringLiteral("user should resubmit with more info");
    case 410: return QStringLiteral("the resource is no longer available");
    case 411: return QStringLiteral("the server refused to accept request w/o a length");
    case 412: return QStringLiteral("precondition given in request failed");
    case 413: return QStringLiteral("request entity was too large");
    case 414: return QStringLiteral("request URI too long");
    case 415: return QStringLiteral("unsupported media type");
    case 449: return QStringLiteral("retry after doing the appropriate action.");
    case 500: return QStringLiteral("internal server error");
    case 501: return QStringLiteral("required not supported");
    case 502: return QStringLiteral("error response received from gateway");
    case 503: return QStringLiteral("temporarily overloaded");
    case 504: return QStringLiteral("timed out waiting for gateway");
    case 505: return QStringLiteral("HTTP version not supported");
    case 12002: return QStringLiteral("The request has timed out");
    case 12005: return QStringLiteral("The URL is invalid");
    case 12007: return QStringLiteral("The server name could not be resolved");
    case 12029: return QStringLiteral("The attempt to connect to the server failed");
    case 12152: return QStringLiteral("The server response could not be parsed");
    // Any other number, such as 12031 from CURLE_RECV_ERROR, comes out as "Exception error:
    // 12031".
    default: return platform::safeFormat(QStringLiteral("Exception error: %d"), {status});
    }
}

void SiteCrawler::Log(LogKind kind, int position, const QString& text)
{
    // With no log attached, nothing is formatted and the language texts are never read.
    if (!m_log)
        return;
    static const char* const keys[] = {"", "ID_LOG_TYPE_START", "ID_LOG_TYPE_RUN", "ID_LOG_TYPE_RES_SUCCESS",
                                       "ID_LOG_TYPE_RES_FAIL"};
    if (!m_logTextsRead) {
        // The four language texts are read once per Open and kept in m_logTexts at the kind's
        // index. Index 0 stays unused, because a separator line is always kSeparator.
        for (int k = 1; k < 5; ++k)
            m_logTexts[k] = LangText(QString::fromLatin1(keys[k]));
        m_logTextsRead = true;
    }
    QString line;
    if (kind == LogKind::Separator)
        line = kSeparator;
    else // the clock read in UTC: the text is made in local time once a second, not once a line
        line = m_logTime.of(platform::wallNowUtc()) % QLatin1String("     ")
               % platform::safeFormat(m_logTexts[int(kind)], {text});
    // Lines go in at the position each caller passes, from 0 for the separator to 3 for a result,
    // so the newest page's lines sit at the top.
    m_log->insertLine(position, line);
    // Once the log holds more than kMaxLogLines, its bottom line is dropped, which is the oldest,
    // since new lines are inserted near the top.
    if (m_log->lineCount() > kMaxLogLines)
        m_log->removeLine(m_log->lineCount() - 1);
}
