/*
 * Scans page text for link tags and turns each link into an absolute address on the crawled site,
 * or rejects it. NextLink reads one tag at a time from a position it moves on, and decodes the
 * character references of the link it finds. NormalizeLink applies the crawl's rules using the
 * LinkScope that EnterPage fills for each page. The URL helpers take addresses apart by plain
 * string search, with ASCII-only lower-casing so positions found in a lowered copy stay valid.
 */
#include "quelvar/engine/UrlLinks.h"

#include "quelvar/engine/CrawlCodes.h"

#include <QHash>

namespace {

const QString kHttp = QStringLiteral("http://");
const QString kHttps = QStringLiteral("https://");

bool isAbsolute(const QString& url)
{
    return url.startsWith(kHttps) || url.startsWith(kHttp);
}

// Cut before the first "?" when it is not the first character.
QString withoutQuery(const QString& url)
{
    // A "?" at index 0 does not count, so "?a=1" is returned whole.
    const qsizetype q = url.indexOf(QLatin1Char('?'));
    return q > 0 ? url.left(q) : url;
}

QString withoutSchemes(QString url)
{
    // Every occurrence is removed wherever it stands, not only a leading scheme.
    url.remove(kHttps);
    url.remove(kHttp);
    return url;
}

// An ASCII digit's value in the base; -1 for anything else.
int digitValue(char16_t c, int base)
{
    // OR-ing 0x20 folds A-F to a-f. For example, 'B' becomes 'b' and gives 11 in base 16, but -1
    // in base 10 because 11 is not below 10.
    const char16_t lower = c | 0x20;
    const int value = c >= u'0' && c <= u'9' ? c - u'0' : lower >= u'a' && lower <= u'f' ? lower - u'a' + 10
                                                                                         : -1;
    return value < base ? value : -1;
}

// The text a reference between "&" and ";" stands for; null when it is none we read.
QString referencedText(QStringView name)
{
    static const QHash<QString, QString> named = {{QStringLiteral("amp"), QStringLiteral("&")},
                                                  {QStringLiteral("lt"), QStringLiteral("<")},
                                                  {QStringLiteral("gt"), QStringLiteral(">")},
                                                  {QStringLiteral("quot"), QStringLiteral("\"")},
                                                  {QStringLiteral("apos"), QStringLiteral("'")}};
    if (!name.startsWith(u'#'))
        return named.value(name.toString());
    const bool hex = name.size() > 1 && (name[1] == u'x' || name[1] == u'X');
    const QStringView digits = name.sliced(hex ? 2 : 1);
    // At most 8 digits keeps the value within a uint: 8 hex digits reach at most 0xFFFFFFFF.
    if (digits.isEmpty() || digits.size() > 8)
        return {};
    uint code = 0;
    for (const QChar d : digits) {
        const int value = digitValue(d.unicode(), hex ? 16 : 10);
        if (value < 0)
            return {};
        code = code * (hex ? 16 : 10) + uint(value);
    }
    // What no character may be is the replacement character, as a browser reads it.
    const char32_t c = code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF) ? 0xFFFD : char32_t(code);
    return QString::fromUcs4(&c, 1);
}

} // namespace

QString AsciiLower(const QString& text)
{
    QString lower = text;
    for (QChar& c : lower)
        if (c.unicode() >= 'A' && c.unicode() <= 'Z')
            c = QChar(c.unicode() + ('a' - 'A'));
    return lower;
}

QString GetUrlHost(const QString& url)
{
    QString host = withoutSchemes(AsciiLower(withoutQuery(url)));
    const qsizetype slash = host.indexOf(QLatin1Char('/'));
    if (slash > 0)
        host.truncate(slash);
    return host;
}

QString GetSiteAddress(const QString& url)
{
    // The scheme is tested without case, and the host comes from GetUrlHost already lowered.
    const bool secure = url.startsWith(kHttps, Qt::CaseInsensitive);
    return (secure ? kHttps : kHttp) + GetUrlHost(url) + u'/';
}

QString WithFolderSlash(const QString& url)
{
    if (url.isEmpty() || url.endsWith(QLatin1Char('/')))
        return url;
    const QString host = GetUrlHost(url);
    // Only this copy is lowered, so scheme and host of any case are removed while the returned url
    // keeps its own case.
    QString path = AsciiLower(url);
    path.remove(kHttp + host);
    path.remove(kHttps + host);
    // A dot names a file (or a dotted folder); a query or a fragment takes no "/" behind it.
    for (const QChar c : {u'.', u'?', u'#'})
        if (path.contains(c))
            return url;
    return url + u'/';
}

QString GetUrlRoot(const QString& url)
{
    if (!isAbsolute(url))
        return {};
    const qsizetype slashes = url.indexOf(QStringLiteral("//"));
    const qsizetype slash = url.indexOf(QLatin1Char('/'), slashes + 2);
    if (slash < 0)
        return {};
    return url.left(slash + 1);
}

int CountUrlDepth(const QString& url)
{
    const QString bare = withoutSchemes(AsciiLower(withoutQuery(url)));
    return bare.isEmpty() ? 0 : int(bare.mid(1).count(QLatin1Char('/')));
}

QString PageFolderOf(const QString& url)
{
    QString folder = withoutQuery(url);
    if (folder.endsWith(QLatin1Char('/')))
        return folder;
    const qsizetype slash = folder.lastIndexOf(QLatin1Char('/'));
    if (slash < folder.lastIndexOf(QLatin1Char('.')))
        folder.truncate(slash + 1);
    else
        folder += QLatin1Char('/');
    return folder;
}

void EnterPage(LinkScope* scope, const QString& url)
{
    // Relative links resolve against pageFolder and "../" is limited by pageDepth, so this runs
    // before the page's links go through NormalizeLink.
    scope->pageDepth = CountUrlDepth(url);
    scope->pageFolder = PageFolderOf(url);
    scope->page = withoutQuery(url);
}

QString DecodeCharacterReferences(const QString& value)
{
    qsizetype amp = value.indexOf(u'&');
    if (amp < 0)
        return value;
    QString out;
    qsizetype from = 0;
    while (amp >= 0) {
        // Names and numbers we read are short; a ";" further on ends something else.
        const qsizetype semicolon = QStringView(value).sliced(amp + 1).first(qMin<qsizetype>(12, value.size() - amp - 1)).indexOf(u';');
        const QString text = semicolon > 0 ? referencedText(QStringView(value).sliced(amp + 1, semicolon)) : QString();
        if (!text.isNull()) {
            out += QStringView(value).sliced(from, amp - from);
            out += text;
            // The next search starts past the ";", so decoded text is not read again. For example,
            // "&amp;amp;" gives "&amp;".
            from = amp + semicolon + 2;
        }
        // An unread reference keeps its "&", and the search moves on by one character.
        amp = value.indexOf(u'&', text.isNull() ? amp + 1 : from);
    }
    out += QStringView(value).sliced(from);
    return out;
}

crawlcode::Code NextLink(const QString& page, const QString& lowerPage, qsizetype* position, QString* link)
{
    link->clear();
    // Searching the lowered copy also finds "<A", and the position is valid in page because the
    // lengths match.
    const qsizetype start = lowerPage.indexOf(QStringLiteral("<a"), *position);
    if (start < 0)
        return crawlcode::kNoMoreLinks;
    const QChar after = start + 2 < page.size() ? page[start + 2] : QChar();
    const QChar next = start + 3 < page.size() ? page[start + 3] : QChar();
    // Only "<a " or "<a\n " opens a link tag. Any other match, such as "<abbr" or "<a\thref",
    // returns kOk with an empty link and a position one past the "<", so the caller keeps
    // scanning.
    if (!(after == QLatin1Char(' ') || (after == QLatin1Char('\n') && next == QLatin1Char(' ')))) {
        *position = start + 1;
        return crawlcode::kOk;
    }
    const qsizetype end = lowerPage.indexOf(QLatin1Char('>'), start);
    if (end < 0)
        return crawlcode::kNoMoreLinks;
    QString tag = page.mid(start + 2, end - start - 2);
    *position = end;
    // Double quotes are dropped so href="x" and href=x read alike; single quotes stay in the link.
    tag.remove(QLatin1Char('"'));
    const qsizetype href = tag.indexOf(QStringLiteral("href="));
    if (href < 0)
        return crawlcode::kNoHref;
    const qsizetype blank = tag.indexOf(QLatin1Char(' '), href);
    *link = tag.mid(href + 5, blank < 0 ? -1 : blank - href - 5);
    link->remove(QLatin1Char('\n'));
    *link = DecodeCharacterReferences(*link);
    return crawlcode::kOk;
}

crawlcode::Code NormalizeLink(const LinkScope& scope, QString* linkInOut, int* depth)
{
    const crawlcode::Code rejected = crawlcode::kLinkRejected;
    QString link = *linkInOut;
    // Each rejection comes before *linkInOut is written, so a rejected link leaves it unchanged.
    if (link.size() > 1024)
        return rejected;
    if (link.isEmpty() || link == QStringLiteral("''") || link == QStringLiteral("\"\""))
        return rejected;
    if (link.contains(QStringLiteral("javascript")))
        return rejected;

    const auto accept = [&](const QString& absolute) {
        const int index = CountUrlDepth(absolute) - scope.startDepth + 1;
        if (index > scope.maxDepth || index < 1)
            return rejected;
        *linkInOut = absolute;
        *depth = index;
        return crawlcode::kOk;
    };
    // Only a query: the page itself with that query (its fragment dropped as below).
    if (link.startsWith(QLatin1Char('?'))) {
        if (scope.page.isEmpty())
            return rejected;
        return accept(scope.page + link.left(link.indexOf(QLatin1Char('#'))));
    }

    QString query;
    if (const qsizetype q = link.indexOf(QLatin1Char('?')); q > 0) {
        query = link.mid(q);
        link.truncate(q);
    }
    if (link.startsWith(QLatin1Char('#')))
        return rejected;
    if (const qsizetype hash = link.indexOf(QLatin1Char('#')); hash > 0)
        link.truncate(hash);
    // An "@" after the first character rejects the link, as in "mailto:x@y".
    if (link.indexOf(QLatin1Char('@')) > 0)
        return rejected;

    const bool absolute = isAbsolute(link);
    // Only absolute links are compared with the start host; relative ones are built on this site's
    // root or the page's folder.
    if (absolute && GetUrlHost(link) != scope.startHost)
        return rejected;

    const qsizetype lastDot = link.lastIndexOf(QLatin1Char('.'));
    // A dot after the last "/" is taken as an extension and must appear in the list with the same
    // case. With [".html"], "/logo.png" and "/a.HTML" are rejected. "/docs/v1.2/" has no extension
    // and keeps its "/", while "/about" becomes "/about/".
    if (lastDot > link.lastIndexOf(QLatin1Char('/'))) {
        if (!scope.extensions.contains(link.mid(lastDot)))
            return rejected;
    } else if (link.isEmpty()) {
        link = QStringLiteral("./");
    } else if (!link.endsWith(QLatin1Char('/'))) {
        link += QLatin1Char('/');
    }

    if (absolute) {
        // The query of an absolute link is dropped.
    } else if (link.startsWith(QLatin1Char('/'))) {
        // A root-relative link such as "/b/" becomes siteRoot + "b/" with its query put back.
        link = scope.siteRoot + link.mid(1) + query;
    } else if (link.startsWith(QStringLiteral("../"))) {
        int up = 0;
        while (link.startsWith(QStringLiteral("../"))) {
            link.remove(0, 3);
            ++up;
        }
        if (scope.pageDepth - scope.startDepth < up)
            return rejected;
        QString folder = scope.pageFolder;
        folder.chop(1);
        for (int i = 0; i < up; ++i)
            folder.truncate(qMax<qsizetype>(folder.lastIndexOf(QLatin1Char('/')), 0));
        link = folder + QLatin1Char('/') + link + query;
    } else {
        if (link.startsWith(QStringLiteral("./")))
            link.remove(0, 2);
        link = scope.pageFolder + link + query;
    }

    // Every accepted form ends in the same depth test.
    return accept(link);
}
