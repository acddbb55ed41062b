#include "quelvar/engine/SitemapWriter.h"

#include "platform/Clock.h"
#include "platform/KillPoint.h"
#include "platform/TextFile.h"
#include "platform/WorkerThread.h"
#include "quelvar/engine/CrawlCodes.h"
#include "quelvar/engine/ProjectRecord.h"
#include "quelvar/engine/RunDatabase.h"
#include "quelvar/engine/SitemapPage.h"
#include "quelvar/engine/SitemapPreparedRows.h"
#include "quelvar/engine/SitemapProtocol.h"
#include "quelvar/engine/SitemapStyles.h"
#include "quelvar/engine/SitemapXmlFiles.h"
#include "quelvar/engine/TextHelpers.h"
#include "quelvar/engine/UrlLinks.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <zlib.h>

namespace {

// Addresses per file: Max when it is a number from 1 to the protocol's limit, else the limit,
// so an empty, zero, spoiled or oversized Max still gives files a search engine accepts.
int addressesPerFile(const QString& max)
{
    bool ok = false;
    const int value = max.trimmed().toInt(&ok);
    return ok && value > 0 && value <= sitemap::kMostUrlsPerFile ? value : sitemap::kMostUrlsPerFile;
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

[[nodiscard]] bool writeFile(const QDir& folder, const QString& name, const QByteArray& bytes, QStringList* failed)
{
    if (platform::writeFileAtomically(folder.filePath(name), bytes))
        return true;
    *failed << name;
    return false;
}

// Writes the url set, or the part files and then their index, and returns what sitemap.xml
// now holds; null when it was not written. Without a url set an earlier generation's
// sitemap.xml goes, as it would be published in place of this one. *partCount is the number
// of part files sitemap.xml now names (0 for a url set or none), or -1 when it still is the
// earlier generation's, whose parts must stay.
QByteArray writeSitemapXml(const SitemapSnapshot& s, const sitemap::PreparedRows& rows, const QDir& folder,
                           QStringList* failed, int* partCount)
{
    const std::vector<sitemap::UrlSetPart> parts = sitemap::splitUrlSets(rows, addressesPerFile(s.max));
    *partCount = -1;
    if (parts.empty()) {
        if (QFile::remove(folder.filePath(kSitemapXml)) || !QFile::exists(folder.filePath(kSitemapXml)))
            *partCount = 0;
        else
            *failed << kSitemapXml;
        return QByteArray();
    }
    QByteArray xml;
    if (parts.size() == 1) {
        xml = sitemap::urlSetFile(rows, parts.front());
    } else {
        // Every part is in place before an index names it; a part that could not be written
        // keeps the earlier index.
        bool allParts = true;
        for (size_t i = 0; i < parts.size(); ++i)
            allParts = writeFile(folder, SitemapPartName(int(i + 1)), sitemap::urlSetFile(rows, parts[i]), failed) && allParts;
        if (!allParts)
            return QByteArray();
        xml = sitemap::sitemapIndexFile(GetSiteAddress(s.url), qsizetype(parts.size()), platform::wallNow().date());
    }
    if (!writeFile(folder, kSitemapXml, xml, failed))
        return QByteArray();
    *partCount = parts.size() > 1 ? int(parts.size()) : 0;
    return xml;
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

// Whatever sitemap.xml holds now (the single sitemap or the index) is compressed: the bytes
// just written, or the file a generation without sitemap.xml finds. Compressing costs about
// what building and writing the other files costs, so it runs beside them on a thread of its
// own, or here when no thread can be made.
class Compression {
public:
    void start(const QDir& folder, QByteArray xml)
    {
        if (xml.isNull() && !platform::readWholeFile(folder.filePath(kSitemapXml), &xml))
            return; // nothing to compress
        m_valid = true;
        if (!m_thread.start([this, xml] { m_packed = gzipCompress(xml); }))
            m_packed = gzipCompress(xml);
    }
    // False when there was no sitemap.xml to compress.
    bool valid() const { return m_valid; }
    // Empty when the compression failed.
    QByteArray result()
    {
        m_thread.wait();
        return std::move(m_packed);
    }

private:
    bool m_valid = false;
    QByteArray m_packed;
    platform::WorkerThread m_thread; // last: it ends before the rest goes
};

// The addresses no url set can hold; nothing to write when no address is left for one.
SitemapOmission omissionOf(const SitemapSnapshot& s, const sitemap::PreparedRows& rows, bool urlSetAsked)
{
    SitemapOmission omission;
    if (urlSetAsked) {
        for (qsizetype i = 0; i < rows.size(); ++i)
            if (!rows.fitsUrlSet(i))
                omission.addresses << s.added[i].address;
    }
    omission.nothingToWrite = omission.addresses.size() == rows.size();
    return omission;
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

QStringList WriteSitemapFiles(const SitemapSnapshot& s, SitemapOmission* omitted)
{
    // Every file is replaced whole, never removed first, and what names other files comes
    // after them: the parts, then the index, then its compressed copy, and an earlier
    // generation's surplus parts go last. So a generation cut at any instant leaves files
    // that are each whole, and no index, packed or not, names a part that is missing.
    const QDir folder(s.folderPath);
    const int bits = SitemapFileMask(s.fileType);
    const sitemap::PreparedRows rows(s.added);
    const SitemapOmission omission = omissionOf(s, rows, bits & SitemapXmlBit);
    QStringList failed;
    QByteArray xml;
    int parts = -1;
    if (bits & SitemapXmlBit) {
        xml = writeSitemapXml(s, rows, folder, &failed, &parts);
        const QByteArray stylesheet = BuiltInStylesheet(SitemapStyleNumber(s.style));
        if (!stylesheet.isEmpty())
            (void)writeFile(folder, kSitemapXsl, stylesheet, &failed);
    }
    Compression packed;
    const bool noUrlSet = (bits & SitemapXmlBit) && omission.nothingToWrite;
    if ((bits & SitemapGzipBit) && !noUrlSet)
        packed.start(folder, xml);
    // The page and the text are built while the compression runs; their failures are told
    // after its own, in the order of the bits.
    const int style = SitemapStyleNumber(s.style);
    const QByteArray page = (bits & SitemapHtmlBit)
                                ? sitemap::htmlPage(rows, style ? &s.htmlTemplates[size_t(style - 1)] : nullptr)
                                : QByteArray();
    const QByteArray text = (bits & SitemapTextBit) ? sitemap::textFile(rows) : QByteArray();
    if (bits & SitemapGzipBit) {
        // Without a url set, or a sitemap.xml to pack, an earlier compressed file would be
        // published stale: it goes, and only then.
        if (noUrlSet || !packed.valid()) {
            const bool gone = QFile::remove(folder.filePath(kSitemapGz)) || !QFile::exists(folder.filePath(kSitemapGz));
            if (!gone || !noUrlSet)
                failed << kSitemapGz;
        } else {
            const QByteArray gz = packed.result();
            if (gz.isEmpty() || !platform::writeFileAtomically(folder.filePath(kSitemapGz), gz))
                failed << kSitemapGz;
        }
    }
    if ((bits & SitemapHtmlBit) && !platform::writeFileAtomically(folder.filePath(kSitemapHtml), page))
        failed << kSitemapHtml;
    if ((bits & SitemapTextBit) && !platform::writeFileAtomically(folder.filePath(kSitemapTxt), text))
        failed << kSitemapTxt;
    if (parts >= 0)
        removeSurplusParts(folder, parts);
    (void)writeFile(folder, kRobotsTxt, WideToOemString(s.robotsText), &failed);
    if (omitted)
        *omitted = omission;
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
    SitemapOmission omission;
    const QStringList failedFiles = WriteSitemapFiles(s, &omission);
    if ((omission.nothingToWrite || !omission.addresses.isEmpty()) && progress.omitted)
        progress.omitted(omission);
    if (!failedFiles.isEmpty())
        return fail({SitemapStage::FilesWritten, failedFiles, {}});
    report(SitemapStage::FilesWritten);

    QString error;
    if (database.storeSitemapRowsAndDropDepthTables(ToSitemapInfoRows(s.added), ToSitemapInfoRows(s.deleted), false,
                                                    &error)
        != crawlcode::kOk)
        return fail({SitemapStage::DatabaseUpdated, {}, error});
    platform::killPoint("rows-stored");
    report(SitemapStage::DatabaseUpdated);

    if (HasFtpAccount(s.ftp)) {
        // What goes up is what was just written, wherever the job's own copy points.
        FtpUploadJob job = s.ftp;
        job.folderPath = s.folderPath;
        job.fileType = s.fileType;
        (void)FtpUploader(job).Run(progress.uploadError); // a failure reaches uploadError
    }
    report(SitemapStage::Finished);
}
