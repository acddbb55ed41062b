#include "quelvar/engine/SitemapWriter.h"

#include "platform/SafeFormat.h"
#include "platform/TextFile.h"
#include "quelvar/engine/CrawlCodes.h"
#include "quelvar/engine/ProjectRecord.h"
#include "quelvar/engine/RunDatabase.h"
#include "quelvar/engine/SitemapStyles.h"
#include "quelvar/engine/TextHelpers.h"
#include "quelvar/engine/UrlLinks.h"
#include "quelvar/engine/XmlDocument.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <zlib.h>

namespace {

const QString kDeclaration = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n");
const QString kUrlSetProlog = kDeclaration
                              + QStringLiteral("<?xml-stylesheet type=\"text/xsl\" href=\"sitemap.xsl\"?>\r\n"
                                               "<!-- Created with Quelvar, the sitemap generator -->\r\n");
const QString kNamespace = QStringLiteral("xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\"");

// The protocol's limit on the addresses of one file (and on the parts of one index).
constexpr int kMostPerFile = 50000;

// Addresses per file: Max when it is a number from 1 to the protocol's limit, else the limit,
// so an empty, zero, spoiled or oversized Max still gives files a search engine accepts.
int addressesPerFile(const QString& max)
{
    bool ok = false;
    const int value = max.trimmed().toInt(&ok);
    return ok && value > 0 && value <= kMostPerFile ? value : kMostPerFile;
}

bool isBlank(const QString& value)
{
    return value.trimmed().isEmpty();
}

// An address as every output writes it. Control characters (line breaks included) and
// U+FFFE/U+FFFF belong in no address, cannot be held by XML even as references, and would
// split a line of sitemap.txt: they are percent-encoded, as a browser sends them.
QString publishedAddress(const QString& address)
{
    QString out;
    out.reserve(address.size());
    for (const QChar c : address) {
        if (c.unicode() >= 0x20 && c.unicode() < 0xFFFE) {
            out += c;
            continue;
        }
        for (const char byte : QString(c).toUtf8())
            out += QStringLiteral("%%1").arg(uchar(byte), 2, 16, QLatin1Char('0')).toUpper();
    }
    return out;
}

// The prolog and the root element, entered; false when the document refused the root. A
// prolog alone is no well-formed document yet, so SetText's verdict on it does not count.
[[nodiscard]] bool startDocument(XmlDocument& doc, const QString& prolog, const QString& root)
{
    (void)doc.SetText(prolog);
    return doc.AddElement(root) && doc.EnterElement();
}

// The children go in the order the protocol's schema fixes; an empty optional value leaves
// its element out. False when the document refused an element.
[[nodiscard]] bool addUrl(XmlDocument& doc, const SitemapRow& row)
{
    const auto optional = [&doc](const QString& name, const QString& value) {
        return isBlank(value) || doc.AddElement(name, value);
    };
    return doc.AddElement(QStringLiteral("url")) && doc.EnterElement()
           && doc.AddElement(QStringLiteral("loc"), publishedAddress(row.address))
           && optional(QStringLiteral("lastmod"), row.lastModified)
           && optional(QStringLiteral("changefreq"), row.changeFrequency.toLower())
           && optional(QStringLiteral("priority"), row.priority) && doc.LeaveElement();
}

[[nodiscard]] bool saveUrlSet(const QString& path, const QList<SitemapRow>& rows, qsizetype from, qsizetype count)
{
    XmlDocument doc;
    bool built = startDocument(doc, kUrlSetProlog, QStringLiteral("urlset ") + kNamespace);
    const qsizetype end = std::min(rows.size(), from + count);
    for (qsizetype i = from; built && i < end; ++i)
        built = addUrl(doc, rows[i]);
    return built && doc.LeaveElement() && doc.Save(path);
}

// Part files of an earlier generation with more parts would otherwise stay and be uploaded.
void removeSurplusParts(const QDir& folder, int parts)
{
    static const QRegularExpression partPattern(QStringLiteral("^sitemap([1-9][0-9]*)\\.xml$"));
    const QStringList names = folder.entryList({QStringLiteral("sitemap*.xml")}, QDir::Files);
    for (const QString& name : names) {
        const QRegularExpressionMatch match = partPattern.match(name);
        if (match.hasMatch() && match.captured(1).toLongLong() > parts)
            QFile::remove(folder.filePath(name));
    }
}

void writeSitemapXml(const SitemapSnapshot& s, const QDir& folder, QStringList* failed)
{
    const qsizetype rows = s.added.size();
    const int perFile = addressesPerFile(s.max);
    const qsizetype parts = rows > perFile ? (rows + perFile - 1) / perFile : 1;
    if (parts == 1) {
        if (!saveUrlSet(folder.filePath(kSitemapXml), s.added, 0, rows))
            *failed << kSitemapXml;
        removeSurplusParts(folder, 0);
        return;
    }
    XmlDocument index;
    bool built = startDocument(index, kDeclaration, QStringLiteral("sitemapindex ") + kNamespace);
    const QString base = GetSiteAddress(s.url);
    for (int part = 1; part <= parts; ++part) {
        built = built && index.AddElement(QStringLiteral("sitemap")) && index.EnterElement()
                && index.AddElement(QStringLiteral("loc"), base + SitemapPartName(part))
                && index.AddElement(QStringLiteral("lastmod"), QDate::currentDate().toString(Qt::ISODate))
                && index.LeaveElement();
        if (!saveUrlSet(folder.filePath(SitemapPartName(part)), s.added, qsizetype(part - 1) * perFile, perFile))
            *failed << SitemapPartName(part);
    }
    if (!built || !index.LeaveElement() || !index.Save(folder.filePath(kSitemapXml)))
        *failed << kSitemapXml;
    removeSurplusParts(folder, int(parts));
}

// A gzip member (RFC 1952) of the bytes.
QByteArray gzipCompress(const QByteArray& bytes)
{
    z_stream stream = {};
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return QByteArray();
    QByteArray out(qsizetype(deflateBound(&stream, uLong(bytes.size())) + 32), Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.constData()));
    stream.avail_in = uInt(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    const int result = deflate(&stream, Z_FINISH);
    out.resize(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return result == Z_STREAM_END ? out : QByteArray();
}

// Whatever sitemap.xml holds now (the single sitemap or the index) is compressed.
[[nodiscard]] bool writeGzip(const QDir& folder)
{
    QFile::remove(folder.filePath(kSitemapGz));
    QByteArray xml;
    if (!platform::readWholeFile(folder.filePath(kSitemapXml), &xml))
        return false;
    const QByteArray packed = gzipCompress(xml);
    return !packed.isEmpty() && platform::writeFileAtomically(folder.filePath(kSitemapGz), packed);
}

QString htmlPage(const SitemapSnapshot& s)
{
    static const QString line = QStringLiteral(
        "<li><div class=\"T1\"><a href=\"%s\" title=\"%s\">%s</a></div><div class=\"T2\">%s</div>"
        "<div class=\"T3\">%s</div><div class=\"T4\">%s</div></li><div class=\"myClear\"></div>");
    QString lines;
    for (const SitemapRow& row : s.added) {
        const QString address = publishedAddress(row.address).toHtmlEscaped();
        const QString title = row.title.isEmpty() ? address : row.title.toHtmlEscaped();
        lines += platform::safeFormat(line, {address, title, title, row.lastModified.toHtmlEscaped(),
                                             row.changeFrequency.toHtmlEscaped(), row.priority.toHtmlEscaped()});
    }
    const int style = SitemapStyleNumber(s.style);
    if (style == 0)
        return lines;
    return platform::safeFormat(s.htmlTemplates[size_t(style - 1)], {lines});
}

void writeFile(const QDir& folder, const QString& name, const QByteArray& bytes, QStringList* failed)
{
    if (!platform::writeFileAtomically(folder.filePath(name), bytes))
        *failed << name;
}

} // namespace

SitemapSnapshot SitemapSnapshot::FromRecord(const CMyObject& run)
{
    const CMyObject& project = (run.Kind == CMyObject::RunNode && run.Parent) ? *run.Parent : run;
    SitemapSnapshot s;
    s.folderPath = run.FolderPath;
    s.url = run.URL;
    s.fileType = run.FileType;
    s.style = run.Style;
    s.max = run.Max;
    s.htmlTemplates = {run.HtmlTemplate1, run.HtmlTemplate2, run.HtmlTemplate3, run.HtmlTemplate4};
    s.robotsText = project.Rot_Robots;
    s.ftp.folderPath = run.FolderPath;
    s.ftp.fileType = run.FileType;
    s.ftp.server = run.Ftp_Path;
    s.ftp.user = run.Ftp_Username;
    s.ftp.password = run.Ftp_Password;
    s.ftp.port = run.Ftp_Port;
    s.ftp.passive = run.Ftp_Passive != 0;
    s.ftp.uploadRobots = project.Rot_Upload != 0;
    return s;
}

QStringList WriteSitemapFiles(const SitemapSnapshot& s)
{
    const QDir folder(s.folderPath);
    const int bits = SitemapFileMask(s.fileType);
    QStringList failed;
    if (bits & SitemapXmlBit) {
        writeSitemapXml(s, folder, &failed);
        const QByteArray stylesheet = BuiltInStylesheet(SitemapStyleNumber(s.style));
        if (!stylesheet.isEmpty())
            writeFile(folder, kSitemapXsl, stylesheet, &failed);
    }
    if ((bits & SitemapGzipBit) && !writeGzip(folder))
        failed << kSitemapGz;
    if (bits & SitemapHtmlBit)
        writeFile(folder, kSitemapHtml, WideToUtf8(htmlPage(s)), &failed);
    if (bits & SitemapTextBit) {
        QString text;
        for (const SitemapRow& row : s.added)
            text += publishedAddress(row.address) + QStringLiteral("\r\n");
        writeFile(folder, kSitemapTxt, WideToOemString(text), &failed);
    }
    writeFile(folder, kRobotsTxt, WideToOemString(s.robotsText), &failed);
    return failed;
}

QList<SitemapInfoRow> ToSitemapInfoRows(const QList<SitemapRow>& rows)
{
    QList<SitemapInfoRow> info;
    info.reserve(rows.size());
    for (const SitemapRow& row : rows) {
        SitemapInfoRow r;
        r.url = row.address;
        r.title = row.title;
        r.weight = row.priority;
        r.lastTime = row.lastModified;
        r.freq = row.changeFrequency;
        info << r;
    }
    return info;
}

bool HasFtpAccount(const FtpUploadJob& ftp)
{
    return !ftp.server.isEmpty() && !ftp.user.isEmpty() && !ftp.password.isEmpty();
}

void RunSitemapWriter(const SitemapSnapshot& s, RunDatabase& database, const SitemapProgress& progress)
{
    auto report = [&](SitemapStage stage) {
        if (progress.stage)
            progress.stage(stage);
    };
    auto fail = [&](SitemapFailure failure) {
        if (progress.failed)
            progress.failed(failure);
    };
    // A file left out would be published stale or not at all; the crawl stays in the
    // database so that Generate can be pressed again once the folder is put right.
    const QStringList failedFiles = WriteSitemapFiles(s);
    if (!failedFiles.isEmpty())
        return fail({SitemapStage::FilesWritten, failedFiles, {}});
    report(SitemapStage::FilesWritten);

    QString error;
    if (database.storeSitemapRowsAndDropDepthTables(ToSitemapInfoRows(s.added), ToSitemapInfoRows(s.deleted), false,
                                                    &error)
        != crawlcode::kOk)
        return fail({SitemapStage::DatabaseUpdated, {}, error});
    report(SitemapStage::DatabaseUpdated);

    if (HasFtpAccount(s.ftp)) {
        // What goes up is what was just written, wherever the job's own copy points.
        FtpUploadJob job = s.ftp;
        job.folderPath = s.folderPath;
        job.fileType = s.fileType;
        // A failure reaches uploadError. A file missing at the end is the stylesheet that no
        // style asked for; one missing before it failed to be written, which is reported above.
        (void)FtpUploader(job).Run(progress.uploadError);
    }
    report(SitemapStage::Finished);
}
