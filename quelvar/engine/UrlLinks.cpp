#include "quelvar/engine/UrlLinks.h"

#include "quelvar/engine/CrawlCodes.h"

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
    const qsizetype q = url.indexOf(QLatin1Char('?'));
    return q > 0 ? url.left(q) : url;
}

QString withoutSchemes(QString url)
{
    url.remove(kHttps);
    url.remove(kHttp);
    return url;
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
    const bool secure = url.startsWith(kHttps, Qt::CaseInsensitive);
    return (secure ? kHttps : kHttp) + GetUrlHost(url) + u'/';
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

crawlcode::Code NextLink(const QString& page, const QString& lowerPage, qsizetype* position, QString* link)
{
    link->clear();
    const qsizetype start = lowerPage.indexOf(QStringLiteral("<a"), *position);
    if (start < 0)
        return crawlcode::kNoMoreLinks;
    const QChar after = start + 2 < page.size() ? page[start + 2] : QChar();
    const QChar next = start + 3 < page.size() ? page[start + 3] : QChar();
    if (!(after == QLatin1Char(' ') || (after == QLatin1Char('\n') && next == QLatin1Char(' ')))) {
        *position = start + 1;
        return crawlcode::kOk;
    }
    const qsizetype end = lowerPage.indexOf(QLatin1Char('>'), start);
    if (end < 0)
        return crawlcode::kNoMoreLinks;
    QString tag = page.mid(start + 2, end - start - 2);
    *position = end;
    tag.remove(QLatin1Char('"'));
    const qsizetype href = tag.indexOf(QStringLiteral("href="));
    if (href < 0)
        return crawlcode::kNoHref;
    const qsizetype blank = tag.indexOf(QLatin1Char(' '), href);
    *link = tag.mid(href + 5, blank < 0 ? -1 : blank - href - 5);
    link->remove(QLatin1Char('\n'));
    return crawlcode::kOk;
}

crawlcode::Code NormalizeLink(const LinkScope& scope, QString* linkInOut, int* depth)
{
    const crawlcode::Code rejected = crawlcode::kLinkRejected;
    QString link = *linkInOut;
    if (link.size() > 1024)
        return rejected;
    if (link.isEmpty() || link == QStringLiteral("''") || link == QStringLiteral("\"\""))
        return rejected;
    if (link.contains(QStringLiteral("javascript")))
        return rejected;

    QString query;
    if (const qsizetype q = link.indexOf(QLatin1Char('?')); q > 0) {
        query = link.mid(q);
        link.truncate(q);
    }
    if (link.startsWith(QLatin1Char('#')))
        return rejected;
    if (const qsizetype hash = link.indexOf(QLatin1Char('#')); hash > 0)
        link.truncate(hash);
    if (link.indexOf(QLatin1Char('@')) > 0)
        return rejected;

    const bool absolute = isAbsolute(link);
    if (absolute && GetUrlHost(link) != scope.startHost)
        return rejected;

    const qsizetype lastDot = link.lastIndexOf(QLatin1Char('.'));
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

    const int index = CountUrlDepth(link) - scope.startDepth + 1;
    if (index > scope.maxDepth || index < 1)
        return rejected;
    *linkInOut = link;
    *depth = index;
    return crawlcode::kOk;
}
