/*
 * Sends one HTTP GET per chosen engine to its ping address, with the sitemap address appended, and
 * reports one result line for each. PingAll walks the engines in kEngineOrder and skips those
 * whose bit is not in the mask. It calls PingEngine, which finds the address in g_PingEngines by
 * bit. The default mask 0xD chooses bits 0x1, 0x4 and 0x8.
 */
#include "quelvar/engine/SearchEnginePing.h"

#include "platform/HttpSession.h"

#include <QUrl>

namespace {

struct Engine {
    int bit;
    const char* name;
};

// The order in which a run works through the mask; four engines have no ping address.
constexpr Engine kEngineOrder[] = {
    {0x1, "Google"},
    {0x8, "Yahoo"},
    {0x4, "Bing"},
    {0x2, "Baidu"},
    {0x10, "Alexa"},
    {0x20, "Altavista"},
    {0x40, "Lycos"},
    {0x80, "Inktomi"},
    {0x100, "Ask"},
};

// Each ping waits at most this long to connect and this long for the answer.
constexpr long kTimeoutMs = 3000;

} // namespace

std::array<ValueTextEntry, 5> g_PingEngines = {{
    {0x1, QStringLiteral("http://www.google.com/webmasters/sitemaps/ping?sitemap=")},
    {0x4, QStringLiteral("http://www.bing.com/webmaster/ping.aspx?sitemap=")},
    {0x8, QStringLiteral("http://search.yahooapis.com/SiteExplorerService/V1/updateNotification?appid=Kelmodrav&url=")},
    {0x100, QStringLiteral("http://submissions.ask.com/ping?sitemap=")},
    {0x80, QStringLiteral("http://webmaster.live.com/ping.aspx?siteMap=")},
}};

CPingInfo::CPingInfo()
    : m_mask(0xD)
{
}

CPingInfo::~CPingInfo() = default;

void CPingInfo::SetMask(int mask)
{
    m_mask = mask;
}

int CPingInfo::PingEngine(int engineBit, const QString& sitemapUrl,
                          const std::function<void(const QString&)>& showError) const
{
    // A bit with no row in g_PingEngines leaves the prefix empty, which fails the URL check below.
    // That engine then reads as 0 with no request and no call to showError.
    QString prefix;
    for (const ValueTextEntry& row : g_PingEngines)
        if (row.Value == engineBit)
            prefix = row.Text;
    const QUrl parsed(prefix, QUrl::StrictMode);
    if (!parsed.isValid() || parsed.host().isEmpty()
        || (parsed.scheme() != u"http" && parsed.scheme() != u"https"))
        return 0;

    platform::HttpOptions options;
    options.connectTimeoutMs = kTimeoutMs;
    // With the 3000 ms limit this gives 3000 ms to connect, a 3-second stall limit and 6000 ms for
    // the whole exchange.
    options.stallTimeoutSec = kTimeoutMs / 1000;
    options.totalTimeoutMs = 2 * kTimeoutMs;
    options.userAgent = QStringLiteral("SiteMap");

    // An address holding "&", "#" or blanks would otherwise break the engine's query.
    const QString url = prefix + QString::fromLatin1(platform::percentEncodeQueryValue(sitemapUrl));
    // Only the status matters: stop at the first byte of the body.
    platform::HttpSession session;
    const platform::HttpResponse response = session.get(url, options, [](const char*, size_t) { return false; });
    // A status of 0 means no HTTP answer arrived, the only case passed to showError; an answer
    // outside 200..299 just gives 0.
    if (response.status == 0) {
        if (showError)
            showError(response.curlError);
        return 0;
    }
    return response.status >= 200 && response.status <= 299 ? 1 : 0;
}

QString CPingInfo::ResultText(int success)
{
    return success ? QStringLiteral("Success!") : QStringLiteral("Failed!");
}

void CPingInfo::PingAll(const PingReport& report, const QString& sitemapUrl) const
{
    if (report.clearLines)
        report.clearLines();
    for (const Engine& engine : kEngineOrder) {
        if (!(m_mask & engine.bit))
            continue;
        // Engines are pinged one after another on the calling thread, so each can take up to the
        // total time-out before its line appears.
        const int success = PingEngine(engine.bit, sitemapUrl, report.showError);
        if (report.addLine)
            report.addLine(QStringLiteral("Ping %1 %2").arg(QLatin1String(engine.name), ResultText(success)));
    }
    if (report.addLine)
        report.addLine(QStringLiteral("All the operation is over!"));
}
