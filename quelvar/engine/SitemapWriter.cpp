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
#include "quelvar/engine/XmlDocument.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <zlib.h>

#include <algorithm>
#include <functional>
#include <optional>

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

// Whether a file was written; its name joins `failed` when not.
[[nodiscard]] bool saved(bool ok, const QString& name, QStringList* failed)
{
    if (!ok)
        *failed << name;
    return ok;
}

[[nodiscard]] bool writeFile(const QDir& folder, const QString& name, const QByteArray& bytes, QStringList* failed)
{
    return saved(platform::writeFileAtomically(folder.filePath(name), bytes), name, failed);
}

// A gzip member (RFC 1952) of the bytes `next` hands out a piece at a time: an empty piece
// ends them, none means they could not be read. Empty when they could not all be packed.
template <typename Next>
QByteArray gzipPieces(Next next)
{
    z_stream stream = {};
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return QByteArray();
    QByteArray out(64 * 1024, Qt::Uninitialized);
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    int result = Z_OK;
    int flush = Z_NO_FLUSH;
    while (result == Z_OK && flush != Z_FINISH) {
        const std::optional<QByteArrayView> piece = next();
        if (!piece)
            break;
        flush = piece->isEmpty() ? Z_FINISH : Z_NO_FLUSH;
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(piece->data()));
        stream.avail_in = uInt(piece->size());
        do {
            if (stream.avail_out == 0) {
                const qsizetype used = out.size();
                out.resize(2 * used);
                stream.next_out = reinterpret_cast<Bytef*>(out.data() + used);
                stream.avail_out = uInt(used);
            }
            result = deflate(&stream, flush);
        } while (result == Z_OK && (stream.avail_in != 0 || flush == Z_FINISH));
    }
    out.resize(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return result == Z_STREAM_END ? out : QByteArray();
}

constexpr qsizetype kGzipPiece = 64 * 1024;

// A file as it is on disk, read a piece at a time. *found tells whether it could be opened.
QByteArray gzipFile(const QString& path, bool* found)
{
    QFile file(path);
    *found = file.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    if (!*found)
        return QByteArray();
    QByteArray piece(kGzipPiece, Qt::Uninitialized);
    return gzipPieces([&]() -> std::optional<QByteArrayView> {
        const qint64 read = file.read(piece.data(), piece.size());
        return read < 0 ? std::nullopt : std::optional(QByteArrayView(piece.constData(), read));
    });
}

// What XmlDocument::Save writes for the text, made a piece at a time: a piece never ends
// between the halves of a surrogate pair.
QByteArray gzipSavedText(const QString& text)
{
    qsizetype at = 0;
    QByteArray piece;
    return gzipPieces([&]() -> std::optional<QByteArrayView> {
        qsizetype length = std::min(kGzipPiece, text.size() - at);
        if (at + length < text.size() && text[at + length - 1].isHighSurrogate())
            ++length;
        piece = XmlDocument::ToUtf8(QStringView(text).sliced(at, length));
        at += length;
        return QByteArrayView(piece);
    });
}

// What sitemap.xml holds when the generation ends (the single sitemap or the index) is
// compressed. Compressing costs about what building and writing the other files costs, so it
// runs beside them on a thread of its own, or here when no thread can be made.
class Compression {
public:
    // The document sitemap.xml is about to be saved from, packed while it is saved.
    void start(const XmlDocument& xml)
    {
        run([this, text = xml.Text()] {
            m_found = true;
            m_packed = gzipSavedText(text);
        });
    }
    // The file as it is on disk: an earlier generation's sitemap.xml.
    void start(const QDir& folder)
    {
        run([this, path = folder.filePath(kSitemapXml)] { m_packed = gzipFile(path, &m_found); });
    }
    // Nothing when there was no sitemap.xml to compress; empty when the compression failed.
    std::optional<QByteArray> result()
    {
        m_thread.wait();
        if (!m_found)
            return std::nullopt;
        return std::move(m_packed);
    }

private:
    // A job started before runs to its end first; what it made is dropped.
    void run(const std::function<void()>& pack)
    {
        m_thread.wait();
        if (!m_thread.start(pack))
            pack();
    }

    bool m_found = false;
    QByteArray m_packed;
    platform::WorkerThread m_thread; // last: it ends before the rest goes
};

// Writes the url set, or the part files and then their index. Without a url set an earlier
// generation's sitemap.xml goes, as it would be published in place of this one. *partCount is
// the number of part files sitemap.xml now names (0 for a url set or none), or -1 when it
// still is the earlier generation's, whose parts must stay. `packed`, when given, gets what
// sitemap.xml holds once a url set is asked for: the document while it is saved, else the
// file.
void writeSitemapXml(const SitemapSnapshot& s, const sitemap::PreparedRows& rows, const QDir& folder,
                     QStringList* failed, int* partCount, Compression* packed)
{
    const std::vector<sitemap::UrlSetPart> parts = sitemap::splitUrlSets(rows, addressesPerFile(s.max));
    *partCount = -1;
    if (parts.empty()) {
        if (QFile::remove(folder.filePath(kSitemapXml)) || !QFile::exists(folder.filePath(kSitemapXml)))
            *partCount = 0;
        else
            *failed << kSitemapXml;
        return;
    }
    XmlDocument xml;
    if (parts.size() == 1) {
        xml = sitemap::urlSetDocument(rows, parts.front());
    } else {
        // Every part is in place before an index names it; a part that could not be written
        // keeps the earlier index.
        bool allParts = true;
        for (size_t i = 0; i < parts.size(); ++i) {
            const QString name = SitemapPartName(int(i + 1));
            XmlDocument part = sitemap::urlSetDocument(rows, parts[i]);
            allParts = saved(part.Save(folder.filePath(name)), name, failed) && allParts;
        }
        if (!allParts) {
            if (packed)
                packed->start(folder);
            return;
        }
        xml = sitemap::sitemapIndexDocument(GetSiteAddress(s.url), qsizetype(parts.size()), platform::wallNow().date());
    }
    if (packed)
        packed->start(xml);
    if (!saved(xml.Save(folder.filePath(kSitemapXml)), kSitemapXml, failed)) {
        if (packed)
            packed->start(folder);
        return;
    }
    *partCount = parts.size() > 1 ? int(parts.size()) : 0;
}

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
    int parts = -1;
    Compression packed;
    const bool noUrlSet = (bits & SitemapXmlBit) && omission.nothingToWrite;
    const bool pack = (bits & SitemapGzipBit) && !noUrlSet;
    if (bits & SitemapXmlBit) {
        writeSitemapXml(s, rows, folder, &failed, &parts, pack ? &packed : nullptr);
        const QByteArray stylesheet = BuiltInStylesheet(SitemapStyleNumber(s.style));
        if (!stylesheet.isEmpty())
            (void)writeFile(folder, kSitemapXsl, stylesheet, &failed);
    } else if (pack) {
        packed.start(folder);
    }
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
        const std::optional<QByteArray> gz = packed.result();
        if (!gz) {
            const bool gone = QFile::remove(folder.filePath(kSitemapGz)) || !QFile::exists(folder.filePath(kSitemapGz));
            if (!gone || !noUrlSet)
                failed << kSitemapGz;
        } else if (gz->isEmpty() || !platform::writeFileAtomically(folder.filePath(kSitemapGz), *gz)) {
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
