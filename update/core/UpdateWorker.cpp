/*
 * Downloads and installs each pack named in an UpdateDescription, reporting progress through an
 * UpdateSink. run calls runPack once per URL. runPack prepares a PackInstaller in the program
 * folder, downloads into its download path, and stages the files by unzipping or renaming. It then
 * checks any program among them, backs up the current program, and installs. On any result other
 * than Done, the installer's discard is called instead. m_cancel is the one flag shared with other
 * threads, and the unpack hook is a global guarded by a mutex.
 */
#include "update/core/UpdateWorker.h"

#include "update/core/PackInstaller.h"
#include "update/core/ProgramFile.h"
#include "update/core/ZipArchive.h"

#include "platform/HttpSession.h"
#include "platform/SafeFormat.h"
#include "platform/UpdateFileNames.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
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

bool replacesProgram(const QString& extension)
{
    // A pack with no extension, or with ".exe", is taken to be the program itself.
    return extension.isEmpty() || extension.compare(QLatin1String(".exe"), Qt::CaseInsensitive) == 0;
}

QMutex g_hookMutex;
std::function<void(int)> g_unpackHook;

} // namespace

void UpdateWorker::setUnpackHook(std::function<void(int entry)> hook)
{
    // The lock pairs with the copy in unpack, so a hook can be swapped from another thread while a
    // worker runs.
    QMutexLocker lock(&g_hookMutex);
    g_unpackHook = std::move(hook);
}

UpdateWorker::UpdateWorker(UpdateDescription description, UpdateSink& sink)
    : m_description(std::move(description)), m_sink(sink)
{
}

QString UpdateWorker::localPathFor(const QString& url) const
{
    // With programPath "/opt/app/prog", a URL ending "pack.zip" gives "/opt/app/prog.zip" and one
    // ending "prog.exe" gives "/opt/app/prog". stage uses only the file name and the "zip" ending
    // of this path.
    const QString extension = packExtension(url);
    if (replacesProgram(extension))
        return m_description.programPath;
    return m_description.programPath + extension;
}

QString UpdateWorker::programName() const
{
    return QFileInfo(m_description.programPath).fileName();
}

UpdateWorker::PackResult UpdateWorker::failed(const QString& status)
{
    // Clears the success mark, so after the loop in run the finished text reflects whether the
    // last pack to end succeeded.
    m_downloadOk = false;
    // The status text is cut to 255 characters.
    m_sink.setStatus(status.left(255));
    return PackResult::Failed;
}

UpdateWorker::PackResult UpdateWorker::interrupted()
{
    m_sink.setStatus(texts::kInterrupted);
    m_sink.cancelled();
    return PackResult::Cancelled;
}

UpdateWorker::PackResult UpdateWorker::download(const QString& url, const QString& path)
{
    QFile local(path);
    // Each attempt truncates, so nothing from an earlier download is kept.
    if (!local.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return failed(platform::safeFormat(texts::kCannotWrite, {path}));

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
    // Starting one interval in the past lets the very first report through: at 0 ms, 0 - (-50) is
    // not below 50.
    qint64 lastReport = -kReportIntervalMs;
    bool writeFailed = false;

    auto report = [&](bool force) {
        const qint64 now = clock.elapsed();
        if (!force && now - lastReport < kReportIntervalMs)
            return;
        lastReport = now;
        const qint64 total = size > 0 ? size : 0;
        // Example: done 512000 of 1024000 bytes after 2 s gives 50% and (500) / 2 = 250.0 kb/s.
        // The byte counts are integer-divided to kb first.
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
        // Forced once the announced length is reached, so the final figures show even inside the
        // throttle interval.
        report(size > 0 && done >= size);
        return true;
    };
    // Also called while no data comes: what arrived in the last burst before a stall is
    // shown then, not only when the next bytes arrive.
    auto progress = [&](qint64, qint64) {
        if (m_cancel.load())
            return false;
        // Reports only after some bytes have arrived and a non-negative length is known, using the
        // same throttle as the data callback.
        if (size >= 0 && done > 0)
            report(false);
        return true;
    };
    auto headersReady = [&](const platform::HttpResponse& r) {
        if (r.status < 200 || r.status >= 300)
            return false; // an error page is no pack
        size = r.contentLength;
        // An unknown length (negative) sets range 0 until the answer is complete.
        m_sink.setProgressRange(std::max<qint64>(size, 0));
        return true;
    };

    const platform::HttpResponse response = http.get(url, options, sink, progress, headersReady);
    // A cancel wins over any write or transfer failure that it may have caused.
    if (m_cancel.load())
        return interrupted();
    // A failed flush counts as a failed write.
    writeFailed = writeFailed || !local.flush();
    local.close();
    if (writeFailed || !response.complete()) {
        // Message order: a write failure first, then a server status outside 2xx (404 gives "The
        // server answered 404."), otherwise the transfer's error text, as when status is 0 because
        // no answer came.
        const bool badStatus = response.status != 0 && (response.status < 200 || response.status >= 300);
        return failed(writeFailed ? platform::safeFormat(texts::kCannotWrite, {path})
                      : badStatus ? platform::safeFormat(texts::kServerAnswered, {int(response.status)})
                                  : response.curlError);
    }
    if (size < 0) { // no length announced: the bar is full now that the answer is complete
        size = done;
        m_sink.setProgressRange(size);
    }
    report(true);
    return PackResult::Done;
}

UpdateWorker::PackResult UpdateWorker::unpack(const QString& zipPath, const QString& folder)
{
    std::function<void(int)> hook;
    {
        QMutexLocker lock(&g_hookMutex);
        // Copied under the lock and called outside it, so a hook that blocks a worker does not
        // block setUnpackHook.
        hook = g_unpackHook;
    }
    ZipArchive archive;
    // Passing the flag lets an extraction under way return ZipCancelled between chunks.
    archive.setCancelFlag(&m_cancel);
    if (archive.Open(ZipTarget::fromFileName(zipPath), folder) != ZipOk)
        return PackResult::Failed;
    ZipEntryInfo count;
    // Index -1 yields the entry count in count.index.
    if (archive.GetEntryInfo(-1, count) != ZipOk)
        return PackResult::Failed;
    for (int j = 0; j < count.index; ++j) {
        if (hook)
            hook(j);
        if (m_cancel.load())
            return PackResult::Cancelled;
        ZipEntryInfo info;
        int result = archive.GetEntryInfo(j, info);
        const std::optional<QStringList> parts = splitEntryPath(info.name);
        // A name that cannot be split skips this check, but extractToFile then refuses it, so it
        // still ends the unpacking as a failure.
        if (result == ZipOk && parts && !PackInstaller::mayInstall(*parts))
            result = ZipEntryRefused;
        if (result == ZipOk)
            result = archive.ExtractEntry(j, ZipTarget::fromFileName(info.name));
        if (result == ZipCancelled)
            return PackResult::Cancelled;
        if (result != ZipOk)
            return PackResult::Failed; // the first bad entry ends it: nothing will be installed
    }
    return PackResult::Done;
}

// Lays the pack's files out in the staging folder as they will go into the program folder,
// and checks the program among them.
UpdateWorker::PackResult UpdateWorker::stage(const QString& url, const PackInstaller& installer)
{
    const QString local = localPathFor(url);
    // Case-insensitive test on the local path, so ".zip" and ".ZIP" packs are unpacked.
    if (local.endsWith(QLatin1String("zip"), Qt::CaseInsensitive)) {
        const PackResult unpacked = unpack(installer.downloadPath(), installer.filesFolder());
        if (unpacked == PackResult::Cancelled)
            return interrupted();
        if (unpacked == PackResult::Failed)
            return failed(platform::safeFormat(texts::kCannotUnpack, {packFileName(url)}));
    } else if (!QFile::rename(installer.downloadPath(), installer.filesFolder() + QFileInfo(local).fileName())) {
        return failed(platform::safeFormat(texts::kCannotWrite, {local}));
    }
    const QString program = installer.filesFolder() + programName();
    // exists() is false for a dangling symlink, so isSymLink catches it too. Such a link then
    // fails isCompleteProgram because it cannot be opened.
    if (QFileInfo(program).exists() || QFileInfo(program).isSymLink()) {
        if (!isCompleteProgram(program))
            return failed(platform::safeFormat(texts::kNotAProgram, {packFileName(url)}));
        // Adds owner read, write and execute, and execute for group and others, to whatever
        // permissions the file already had.
        QFile::setPermissions(program, QFile::permissions(program) | QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                           | QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther);
    }
    // A cancel seen after staging still stops the pack before the backup and install.
    return m_cancel.load() ? interrupted() : PackResult::Done;
}

UpdateWorker::PackResult UpdateWorker::runPack(const QString& url)
{
    m_sink.setStatus(texts::kRequesting);
    m_sink.setProgressPosition(0);
    m_sink.setPercentText(QStringLiteral("0%"));
    // Reset per pack, so run's 100% reflects only the last pack.
    m_lastDownloadComplete = false;
    if (m_description.programPath.isEmpty()) { // no program named: a pack has no folder to go to
        m_sink.showMessage(texts::kNoFolder);
        return failed(platform::safeFormat(texts::kCannotWrite, {packFileName(url)}));
    }
    PackInstaller installer(m_description.programFolder());
    if (!installer.prepare())
        return failed(platform::safeFormat(texts::kCannotWrite, {m_description.programFolder()}));
    PackResult result = download(url, installer.downloadPath());
    // Set before staging, so a pack that downloads fully but fails to stage still counts as a
    // complete download.
    m_lastDownloadComplete = result == PackResult::Done;
    if (result == PackResult::Done)
        result = stage(url, installer);
    // Every kind of pack: the program is backed up before anything is replaced.
    const QString backup = programName() + QStringLiteral(".bak");
    // The backup runs only after staging succeeded; a failed backup goes down the same discard
    // path as any other failure.
    if (result == PackResult::Done && !installer.backUp(programName(), backup))
        result = failed(platform::safeFormat(texts::kCannotWrite, {m_description.programFolder() + backup}));
    if (result != PackResult::Done) {
        installer.discard();
        return result;
    }
    if (!installer.install())
        return failed(platform::safeFormat(texts::kCannotInstall, {packFileName(url)}));
    m_downloadOk = true;
    return PackResult::Done;
}

bool UpdateWorker::run()
{
    // A failed pack does not stop the loop; only a cancel ends it, and then finished is never
    // sent.
    for (const QString& url : m_description.packUrls) {
        if (runPack(url) == PackResult::Cancelled)
            return false;
    }
    if (m_description.packUrls.isEmpty()) {
        // With no packs, the bar is shown full.
        m_sink.setProgressRange(1);
        m_sink.setProgressPosition(1);
    }
    // The bar and the percent show what was done: a download cut off stays where it ended.
    if (m_lastDownloadComplete)
        m_sink.setPercentText(QStringLiteral("100%"));
    if (m_downloadOk)
        m_sink.setStatus(texts::kFinished);
    // Sent even when every pack failed; the status then holds the last failure text.
    m_sink.finished();
    return true;
}

} // namespace update
