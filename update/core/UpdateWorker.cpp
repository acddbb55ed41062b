#include "update/core/UpdateWorker.h"

#include "update/core/ZipArchive.h"

#include "platform/HttpSession.h"
#include "platform/SafeFormat.h"
#include "platform/UpdateFileNames.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QUrl>

namespace update {
namespace {

// Extension of the pack's file name, with its dot ("" when none); the query is not part of it.
QString packExtension(const QString& url)
{
    const QString name = packFileName(QUrl(url).path().isEmpty() ? url : QUrl(url).path());
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot);
}

// "a/b/Tool.zip" -> "Tool"; "" when the name has no ".".
QString packBase(const QString& url)
{
    const QString name = packFileName(QUrl(url).path().isEmpty() ? url : QUrl(url).path());
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.left(dot);
}

bool replacesProgram(const QString& extension)
{
    return extension.isEmpty() || extension.compare(QLatin1String(".exe"), Qt::CaseInsensitive) == 0;
}

} // namespace

UpdateWorker::UpdateWorker(UpdateDescription description, UpdateSink& sink)
    : m_description(std::move(description)), m_sink(sink)
{
}

QString UpdateWorker::localPathFor(const QString& url) const
{
    const QString extension = packExtension(url);
    if (replacesProgram(extension))
        return m_description.programPath;
    return m_description.programPath + extension;
}

QString UpdateWorker::programFileFor(const QString& url) const
{
    const QString base = packBase(url);
    return base.isEmpty() ? QString() : m_description.programFolder() + base;
}

// The backup is a copy: the program stays in place even when a pack does not bring it back.
void UpdateWorker::backupProgramFile(const QString& url)
{
    const QString program = programFileFor(url);
    if (program.isEmpty() || !QFileInfo(program).isFile())
        return;
    QFile::remove(program + QStringLiteral(".bak"));
    QFile::copy(program, program + QStringLiteral(".bak"));
}

void UpdateWorker::restoreProgramFile(const QString& url)
{
    const QString program = programFileFor(url);
    const QString backup = program + QStringLiteral(".bak");
    if (program.isEmpty() || !QFileInfo(backup).isFile())
        return; // nothing to put back: never remove the program without a backup
    QFile::remove(program);
    QFile::copy(backup, program);
}

bool UpdateWorker::unpack(const QString& zipPath, const QString& url)
{
    const QString root = QFileInfo(zipPath).absolutePath();
    ZipHandle* archive = OpenZipArchive(ZipTarget::fromFileName(zipPath), root);
    int count = 0;
    if (archive) {
        ZipEntryInfo info;
        if (GetZipEntry(archive, -1, info) == ZipOk)
            count = info.index;
    }
    bool restored = false;
    bool allOk = archive != nullptr;
    for (int j = 0; j < count; ++j) {
        ZipEntryInfo info;
        int result = GetZipEntry(archive, j, info);
        if (result == ZipOk)
            result = ExtractZipEntry(archive, j, ZipTarget::fromFileName(info.name));
        if (result != ZipOk) {
            allOk = false;
            if (!restored) { // a second restore would find the backup already used
                restoreProgramFile(url);
                restored = true;
            }
        }
    }
    // Only read from, and by the handle opened above: closing it loses nothing.
    if (archive)
        (void)CloseZipArchive(archive);
    QFile::remove(zipPath);
    return allOk;
}

UpdateWorker::PackResult UpdateWorker::runPack(const QString& url)
{
    m_sink.setStatus(texts::kRequesting);
    if (m_description.programPath.isEmpty()) { // no program named: a pack has no folder to go to
        m_sink.showMessage(texts::kNoFolder);
        m_sink.setStatus(platform::safeFormat(QStringLiteral("Cannot write %s."), {packFileName(url)}));
        m_downloadOk = false;
        return PackResult::Failed;
    }
    const QString localPath = localPathFor(url);
    QSaveFile local(localPath);
    if (!local.open(QIODevice::WriteOnly)) {
        m_sink.setStatus(platform::safeFormat(QStringLiteral("Cannot write %s."), {localPath}));
        m_downloadOk = false;
        return PackResult::Failed;
    }

    platform::HttpSession http;
    platform::HttpOptions options;
    options.connectTimeoutMs = kConnectTimeoutMs;
    options.stallTimeoutSec = kStallTimeoutSec;
    options.followRedirects = true;
    options.userAgent = platform::kUpdaterName; // an agent-less session sends the program's name
    options.requestHeaders = {{"Cache-Control", "no-cache"}, {"Pragma", "no-cache"}};

    QElapsedTimer clock;
    clock.start();
    qint64 done = 0;
    qint64 size = -1;
    qint64 lastReport = -kReportIntervalMs;
    bool writeFailed = false;

    auto report = [&](bool force) {
        const qint64 now = clock.elapsed();
        if (!force && now - lastReport < kReportIntervalMs)
            return;
        lastReport = now;
        const qint64 total = size > 0 ? size : 0;
        const int percent = total > 0 ? int(std::min<qint64>(done * 100 / total, 100)) : 0;
        const double seconds = now / 1000.0;
        const double speed = seconds > 0 ? (done / 1024) / seconds : 0.0;
        m_sink.setStatus(QStringLiteral("Download status: ") + QString::number(done / 1024) + QStringLiteral("kb/")
                         + QString::number(total / 1024) + QStringLiteral("kb Speed: ")
                         + QString::number(speed, 'f', 1) + QStringLiteral("kb/s"));
        m_sink.setProgressPosition(done);
        m_sink.setPercentText(QString::number(percent) + u'%');
    };

    auto sink = [&](const char* data, size_t length) {
        if (m_cancel.load())
            return false;
        if (local.write(data, qint64(length)) != qint64(length)) {
            writeFailed = true;
            return false;
        }
        done += qint64(length);
        report(size > 0 && done >= size);
        return true;
    };
    auto progress = [&](qint64, qint64) { return !m_cancel.load(); };
    auto headersReady = [&](const platform::HttpResponse& r) {
        if (r.status < 200 || r.status >= 300)
            return false; // an error page is no pack
        size = r.contentLength;
        m_sink.setProgressRange(std::max<qint64>(size, 0));
        return true;
    };

    const platform::HttpResponse response = http.get(url, options, sink, progress, headersReady);
    if (m_cancel.load()) {
        local.cancelWriting();
        m_sink.setStatus(texts::kInterrupted);
        m_sink.cancelled();
        return PackResult::Cancelled;
    }
    if (writeFailed || !response.complete()) {
        local.cancelWriting();
        m_downloadOk = false;
        const bool badStatus = response.status != 0 && (response.status < 200 || response.status >= 300);
        QString why = writeFailed ? platform::safeFormat(QStringLiteral("Cannot write %s."), {localPath})
                      : badStatus ? platform::safeFormat(QStringLiteral("The server answered %d."), {int(response.status)})
                                  : response.curlError;
        m_sink.setStatus(why.left(255));
        return PackResult::Failed;
    }
    m_downloadOk = true;
    if (size < 0)
        size = done;
    report(true);

    backupProgramFile(url); // before the new file takes the program's place
    if (replacesProgram(packExtension(url)))
        local.setPermissions(local.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeGroup
                             | QFileDevice::ExeOther | QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (!local.commit()) {
        restoreProgramFile(url);
        m_downloadOk = false;
        m_sink.setStatus(platform::safeFormat(QStringLiteral("Cannot write %s."), {localPath}));
        return PackResult::Failed;
    }
    if (localPath.endsWith(QLatin1String("zip"), Qt::CaseInsensitive) && !unpack(localPath, url)) {
        // The backup is back in place: the new version is not there to run.
        m_downloadOk = false;
        m_sink.setStatus(platform::safeFormat(QStringLiteral("Cannot unpack %s."), {packFileName(url)}));
        return PackResult::Failed;
    }
    return PackResult::Done;
}

bool UpdateWorker::run()
{
    for (const QString& url : m_description.packUrls) {
        if (runPack(url) == PackResult::Cancelled)
            return false;
    }
    m_sink.setPercentText(QStringLiteral("100%"));
    if (m_downloadOk)
        m_sink.setStatus(texts::kFinished);
    m_sink.finished();
    return true;
}

} // namespace update
