#include "quelvar/engine/SitemapXmlFiles.h"

#include "quelvar/engine/SitemapPreparedRows.h"
#include "quelvar/engine/SitemapProtocol.h"
#include "quelvar/engine/SitemapStyles.h"

#include <algorithm>

namespace sitemap {

namespace {

const QString kDeclaration = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n");
const QString kUrlSetProlog = kDeclaration
                              + QStringLiteral("<?xml-stylesheet type=\"text/xsl\" href=\"sitemap.xsl\"?>\r\n"
                                               "<!-- Created with Quelvar, the sitemap generator -->\r\n");

// Root elements: the name with the protocol's namespace, and the tag that closes it.
constexpr QStringView kUrlSet = u"urlset xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\"";
constexpr QStringView kUrlSetTag = u"urlset";
constexpr QStringView kIndex = u"sitemapindex xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\"";

constexpr QStringView kUrl = u"url";
constexpr QStringView kLoc = u"loc";
constexpr QStringView kLastMod = u"lastmod";

QLatin1StringView latin1(QByteArrayView ascii)
{
    return QLatin1StringView(ascii.data(), ascii.size());
}

// The children of <url> after <loc>, in the order the protocol's schema fixes; an empty
// value leaves its element out.
struct OptionalChild {
    QStringView name;
    QLatin1StringView (*value)(const PreparedRows& rows, qsizetype i);
};

constexpr OptionalChild kOptionalChildren[] = {
    {kLastMod, [](const PreparedRows& rows, qsizetype i) { return latin1(rows.lastModified(i)); }},
    {u"changefreq", [](const PreparedRows& rows, qsizetype i) { return rows.changeFrequency(i); }},
    {u"priority", [](const PreparedRows& rows, qsizetype i) { return latin1(rows.priority(i)); }},
};

// Sizes as XmlDocument lays elements out, one a line with CR LF: <name>text</name>, and an
// element opened around its children, <name> and </tag>. Everything is ASCII, so characters
// are bytes.
qsizetype textElementBytes(QStringView name, qsizetype escapedText)
{
    return 2 * name.size() + 5 + escapedText + 2;
}

qsizetype openedElementBytes(QStringView name, QStringView tag)
{
    return name.size() + 2 + 2 + tag.size() + 3 + 2;
}

const qsizetype kUrlSetFrame = kUrlSetProlog.size() + openedElementBytes(kUrlSet, kUrlSetTag);

qsizetype urlBytes(const PreparedRows& rows, qsizetype i)
{
    qsizetype bytes = openedElementBytes(kUrl, kUrl) + textElementBytes(kLoc, rows.escapedAddress(i).size());
    for (const OptionalChild& child : kOptionalChildren)
        if (const qsizetype size = child.value(rows, i).size())
            bytes += textElementBytes(child.name, size);
    return bytes;
}

// The writer's calls cannot fail: each adds after an element it has just added or entered.
void add(XmlDocument& doc, XmlTextArg name, XmlTextArg text = {})
{
    [[maybe_unused]] const bool added = doc.AddElement(name, text);
    Q_ASSERT(added);
}

void enter(XmlDocument& doc)
{
    [[maybe_unused]] const bool entered = doc.EnterElement();
    Q_ASSERT(entered);
}

void leave(XmlDocument& doc)
{
    [[maybe_unused]] const bool left = doc.LeaveElement();
    Q_ASSERT(left);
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

XmlDocument urlSetDocument(const PreparedRows& rows, const UrlSetPart& part)
{
    // The split has measured the file, so the document gets room for all of it at once.
    QString text = kUrlSetProlog;
    text.reserve(part.bytes);
    XmlDocument doc;
    (void)doc.SetText(std::move(text)); // no element yet, so not well-formed
    add(doc, kUrlSet);
    enter(doc);
    for (qsizetype i = part.first; i < part.end; ++i) {
        if (!rows.fitsUrlSet(i))
            continue;
        add(doc, kUrl);
        enter(doc);
        add(doc, kLoc, latin1(rows.address(i)));
        for (const OptionalChild& child : kOptionalChildren)
            if (const QLatin1StringView value = child.value(rows, i); !value.isEmpty())
                add(doc, child.name, value);
        leave(doc);
    }
    leave(doc);
    Q_ASSERT(doc.Text().size() == part.bytes); // the split measured what was built
    return doc;
}

XmlDocument sitemapIndexDocument(QStringView base, qsizetype parts, QDate date)
{
    const QString lastModified = date.toString(Qt::ISODate);
    XmlDocument doc;
    (void)doc.SetText(kDeclaration); // no element yet, so not well-formed
    add(doc, kIndex);
    enter(doc);
    for (qsizetype part = 1; part <= parts; ++part) {
        add(doc, u"sitemap");
        enter(doc);
        const QByteArray loc = publishedAddress(base.toString() + SitemapPartName(int(part)));
        add(doc, kLoc, latin1(loc));
        add(doc, kLastMod, lastModified);
        leave(doc);
    }
    leave(doc);
    return doc;
}

} // namespace sitemap
