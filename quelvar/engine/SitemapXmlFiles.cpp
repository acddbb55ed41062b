#include "quelvar/engine/SitemapXmlFiles.h"

#include "quelvar/engine/SitemapPreparedRows.h"
#include "quelvar/engine/SitemapProtocol.h"
#include "quelvar/engine/SitemapStyles.h"

#include <algorithm>
#include <cstring>

namespace sitemap {

namespace {

constexpr QByteArrayView kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";
constexpr QByteArrayView kStylesheetAndComment = "<?xml-stylesheet type=\"text/xsl\" href=\"sitemap.xsl\"?>\r\n"
                                                 "<!-- Created with Quelvar, the sitemap generator -->\r\n";
constexpr QByteArrayView kUrlSetStart = "<urlset xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">\r\n";
constexpr QByteArrayView kUrlSetEnd = "</urlset>\r\n";
constexpr QByteArrayView kIndexStart = "<sitemapindex xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">\r\n";
constexpr QByteArrayView kIndexEnd = "</sitemapindex>\r\n";

constexpr QByteArrayView kUrlStart = "<url>\r\n<loc>";
constexpr QByteArrayView kLocEnd = "</loc>\r\n";
constexpr QByteArrayView kLastModStart = "<lastmod>";
constexpr QByteArrayView kLastModEnd = "</lastmod>\r\n";
constexpr QByteArrayView kChangeFreqStart = "<changefreq>";
constexpr QByteArrayView kChangeFreqEnd = "</changefreq>\r\n";
constexpr QByteArrayView kPriorityStart = "<priority>";
constexpr QByteArrayView kPriorityEnd = "</priority>\r\n";
constexpr QByteArrayView kUrlEnd = "</url>\r\n";

constexpr qsizetype kUrlSetFrame = kDeclaration.size() + kStylesheetAndComment.size() + kUrlSetStart.size() + kUrlSetEnd.size();

char* put(char* out, QByteArrayView bytes)
{
    std::memcpy(out, bytes.data(), size_t(bytes.size()));
    return out + bytes.size();
}

// An optional element: nothing when its value is empty.
qsizetype optionalBytes(qsizetype value, QByteArrayView start, QByteArrayView end)
{
    return value ? start.size() + value + end.size() : 0;
}

char* putOptional(char* out, QByteArrayView value, QByteArrayView start, QByteArrayView end)
{
    return value.isEmpty() ? out : put(put(put(out, start), value), end);
}

// The children go in the order the protocol's schema fixes.
qsizetype urlBytes(const PreparedRows& rows, qsizetype i)
{
    return kUrlStart.size() + rows.escapedAddress(i).size() + kLocEnd.size()
           + optionalBytes(rows.lastModified(i).size(), kLastModStart, kLastModEnd)
           + optionalBytes(rows.changeFrequency(i).size(), kChangeFreqStart, kChangeFreqEnd)
           + optionalBytes(rows.priority(i).size(), kPriorityStart, kPriorityEnd) + kUrlEnd.size();
}

char* putUrl(char* out, const PreparedRows& rows, qsizetype i)
{
    out = put(put(put(out, kUrlStart), rows.escapedAddress(i)), kLocEnd);
    out = putOptional(out, rows.lastModified(i), kLastModStart, kLastModEnd);
    const QLatin1StringView frequency = rows.changeFrequency(i);
    out = putOptional(out, QByteArrayView(frequency.data(), frequency.size()), kChangeFreqStart, kChangeFreqEnd);
    out = putOptional(out, rows.priority(i), kPriorityStart, kPriorityEnd);
    return put(out, kUrlEnd);
}

} // namespace

std::vector<UrlSetPart> splitUrlSets(const PreparedRows& rows, int perFile)
{
    qsizetype fitting = 0;
    for (qsizetype i = 0; i < rows.size(); ++i)
        fitting += rows.fitsUrlSet(i) ? 1 : 0;
    const qsizetype leastPerFile = (fitting + kMostUrlsPerFile - 1) / kMostUrlsPerFile;
    const qsizetype most = std::min<qsizetype>(kMostUrlsPerFile, std::max<qsizetype>(perFile, leastPerFile));

    std::vector<UrlSetPart> parts;
    UrlSetPart part;
    qsizetype count = 0;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (!rows.fitsUrlSet(i))
            continue;
        const qsizetype bytes = urlBytes(rows, i);
        if (count > 0 && (count == most || kUrlSetFrame + part.bytes + bytes > kMostBytesPerFile)) {
            part.bytes += kUrlSetFrame;
            parts.push_back(part);
            part = UrlSetPart();
            count = 0;
        }
        if (count == 0)
            part.first = i;
        part.end = i + 1;
        part.bytes += bytes;
        ++count;
    }
    if (count > 0) {
        part.bytes += kUrlSetFrame;
        parts.push_back(part);
    }
    return parts;
}

QByteArray urlSetFile(const PreparedRows& rows, const UrlSetPart& part)
{
    QByteArray file(part.bytes, Qt::Uninitialized);
    char* out = put(put(put(file.data(), kDeclaration), kStylesheetAndComment), kUrlSetStart);
    for (qsizetype i = part.first; i < part.end; ++i)
        if (rows.fitsUrlSet(i))
            out = putUrl(out, rows, i);
    out = put(out, kUrlSetEnd);
    Q_ASSERT(out == file.constData() + file.size());
    return file;
}

QByteArray sitemapIndexFile(QStringView base, qsizetype parts, QDate date)
{
    const QByteArray lastModified = date.toString(Qt::ISODate).toLatin1();
    QByteArray file;
    file.reserve(kDeclaration.size() + kIndexStart.size() + parts * (base.size() * 3 + 96) + kIndexEnd.size());
    file.append(kDeclaration).append(kIndexStart);
    for (qsizetype part = 1; part <= parts; ++part) {
        const QByteArray loc = publishedAddress(base.toString() + SitemapPartName(int(part))).replace("&", "&amp;");
        file.append("<sitemap>\r\n<loc>").append(loc).append("</loc>\r\n<lastmod>").append(lastModified);
        file.append("</lastmod>\r\n</sitemap>\r\n");
    }
    return file.append(kIndexEnd);
}

} // namespace sitemap
