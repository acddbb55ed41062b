#include "quelvar/engine/RobotsText.h"

#include "quelvar/engine/UrlLinks.h"

namespace {

const QString kField = QStringLiteral("sitemap:");
const QString kSitemapFile = QStringLiteral("sitemap.xml");

struct Line {
    qsizetype start = 0;
    qsizetype end = 0; // before its line break
};

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

// Where the field's name starts on the line; -1 when the line is no "Sitemap:" line.
qsizetype fieldStart(const QString& lower, const Line& line)
{
    qsizetype at = line.start;
    while (at < line.end && isBlank(lower[at]))
        ++at;
    return QStringView(lower).sliced(at, line.end - at).startsWith(kField) ? at : -1;
}

} // namespace

QString LineBreakOf(const QString& text)
{
    return text.contains(u'\n') && !text.contains(QStringLiteral("\r\n")) ? QStringLiteral("\n") : QStringLiteral("\r\n");
}

QString WithSitemapLine(const QString& robots, const QString& siteRoot)
{
    if (siteRoot.isEmpty())
        return robots;
    const QString field = QStringLiteral("Sitemap: ") + siteRoot;
    const QString lower = AsciiLower(robots);
    for (qsizetype start = 0; start < robots.size();) {
        // A line ends at CR LF, LF or a lone CR.
        qsizetype end = start;
        while (end < robots.size() && robots[end] != u'\n' && robots[end] != u'\r')
            ++end;
        const qsizetype at = fieldStart(lower, Line{start, end});
        if (at >= 0) {
            const qsizetype file = lower.indexOf(kSitemapFile, at + kField.size());
            if (file >= 0 && file + kSitemapFile.size() <= end)
                return robots.left(at) + field + robots.mid(file);
            return robots.left(at) + field + kSitemapFile + robots.mid(end);
        }
        start = end + (robots.mid(end, 2) == QStringLiteral("\r\n") ? 2 : 1);
    }
    if (lower.contains(kSitemapFile))
        return robots; // the text names the sitemap its own way
    const QString line = field + kSitemapFile;
    if (robots.isEmpty())
        return line;
    const bool endsWithBreak = robots.endsWith(u'\n') || robots.endsWith(u'\r');
    return robots + (endsWithBreak ? QString() : LineBreakOf(robots)) + line;
}
