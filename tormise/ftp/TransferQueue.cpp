/*
 * Keeps the transfer queue's rows in memory under one mutex and mirrors them to the queue file,
 * one text per entry. Every change is saved at once, except job finishes during a run: these are
 * held back until kSaveEveryJobs of them wait or kSaveInterval has passed, and endRun writes
 * whatever still waits. QueueRun holds the sources picked for a run and hands them out from the
 * last. RunQueueJobs takes them one at a time, looks each entry up again, reloads the site table,
 * and either skips the job or passes its fields to the host.
 */
#include "tormise/ftp/TransferQueue.h"

#include "platform/SafeFormat.h"

#include <algorithm>

TransferQueue::TransferQueue(QString filePath)
    : m_filePath(std::move(filePath))
{
}

StringArrayFileResult TransferQueue::load()
{
    QStringList texts;
    // The file is read outside the lock. On any result other than Ok the texts stay empty, so the
    // queue ends up empty.
    const StringArrayFileResult result = LoadOrCreateStringArrayFile(m_filePath, texts);
    QMutexLocker lock(&m_mutex);
    m_rows.clear();
    m_skipped = 0;
    for (const QString& text : texts) {
        // Texts that do not parse are dropped and counted in m_skipped.
        if (const std::optional<QueueEntry> entry = QueueEntry::fromText(text))
            m_rows.append({*entry, QueueEntryImage(entry->flags)});
        else
            ++m_skipped;
    }
    return result;
}

bool TransferQueue::save()
{
    QMutexLocker lock(&m_mutex);
    return saveLocked();
}

bool TransferQueue::saveLocked()
{
    // Whatever waited is in this write; after a failed one the next change tries again.
    m_unsavedJobs = 0;
    QStringList texts;
    texts.reserve(m_rows.size());
    for (const Row& row : m_rows)
        texts.append(row.entry.toText());
    if (WriteStringArrayFile(m_filePath, texts) == StringArrayFileResult::Ok) {
        m_lastError.clear();
        return true;
    }
    // The error text is cut to 260 characters.
    m_lastError = platform::safeFormat(QStringLiteral("%s cannot be written."), {m_filePath}).left(260);
    return false;
}

void TransferQueue::saveChangeLocked()
{
    (void)saveLocked();
}

void TransferQueue::beginRun()
{
    QMutexLocker lock(&m_mutex);
    m_runGoing = true;
}

bool TransferQueue::endRun()
{
    QMutexLocker lock(&m_mutex);
    m_runGoing = false;
    // Writes only when finishes are waiting. Returns true when nothing waited or when the write
    // succeeded.
    return m_unsavedJobs == 0 || saveLocked();
}

QString TransferQueue::lastError() const
{
    QMutexLocker lock(&m_mutex);
    return m_lastError;
}

QList<TransferQueue::Row> TransferQueue::rows() const
{
    QMutexLocker lock(&m_mutex);
    return m_rows;
}

int TransferQueue::size() const
{
    QMutexLocker lock(&m_mutex);
    return int(m_rows.size());
}

bool TransferQueue::append(const QueueEntry& entry, Save when)
{
    // An entry that cannot be stored is refused and nothing changes. Any value other than
    // Save::Now leaves the new row unsaved until the next write.
    if (!entry.isWritable())
        return false;
    QMutexLocker lock(&m_mutex);
    m_rows.append({entry, QueueEntryImage(entry.flags)});
    if (when == Save::Now)
        saveChangeLocked();
    return true;
}

void TransferQueue::removeRows(QList<int> positions)
{
    // The positions are sorted, duplicates are removed, and rows are taken out from the highest
    // position down so lower positions stay valid: [3, 1, 3] removes row 3, then row 1.
    // Out-of-range positions are ignored, and the file is saved even when nothing was removed.
    std::sort(positions.begin(), positions.end());
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    QMutexLocker lock(&m_mutex);
    for (auto it = positions.crbegin(); it != positions.crend(); ++it)
        if (*it >= 0 && *it < m_rows.size())
            m_rows.removeAt(*it);
    saveChangeLocked();
}

void TransferQueue::clear()
{
    QMutexLocker lock(&m_mutex);
    m_rows.clear();
    saveChangeLocked();
}

int TransferQueue::indexOfLocked(const QString& source) const
{
    // With duplicate sources, the first row that matches wins.
    for (qsizetype i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].entry.hasSource(source))
            return int(i);
    return -1;
}

std::optional<QueueEntry> TransferQueue::findEntry(const QString& source) const
{
    QMutexLocker lock(&m_mutex);
    const int i = indexOfLocked(source);
    if (i < 0)
        return std::nullopt;
    return m_rows[i].entry;
}

int TransferQueue::finishJob(const QString& source, int resultFlags)
{
    QMutexLocker lock(&m_mutex);
    const int i = indexOfLocked(source);
    // An unknown source changes nothing and saves nothing.
    if (i < 0)
        return -1;
    const bool betweenSites = m_rows[i].entry.flags & QueueEntry::kSecondSite;
    if (resultFlags & queueresult::kDone)
        m_rows.removeAt(i);
    else
        m_rows[i].image = FinishedJobImage(resultFlags);
    // Saved here, not by the runner: after a stop the finish comes in when no runner is left.
    if (m_runGoing && !betweenSites) {
        const platform::SteadyTime now = platform::steadyNow();
        // The first held-back finish starts the clock. The write waits until kSaveEveryJobs
        // finishes are pending or kSaveInterval has passed since that first one. Finishes between
        // two sites, or outside a run, are saved at once.
        if (m_unsavedJobs++ == 0)
            m_firstUnsaved = now;
        if (m_unsavedJobs < kSaveEveryJobs && now - m_firstUnsaved < kSaveInterval)
            return i;
    }
    saveChangeLocked();
    return i;
}

QueueRun QueueRun::ofRows(const TransferQueue& queue, QList<int> positions)
{
    std::sort(positions.begin(), positions.end());
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    // Sources are read from a snapshot of the rows; the run looks each one up again by source, so
    // rows that move meanwhile are still found.
    const QList<TransferQueue::Row> rows = queue.rows();
    QStringList sources;
    for (int i : positions)
        if (i >= 0 && i < rows.size())
            sources.append(rows[i].entry.source);
    return QueueRun(sources);
}

QueueRun QueueRun::ofAll(const TransferQueue& queue)
{
    QStringList sources;
    for (const TransferQueue::Row& row : queue.rows())
        sources.append(row.entry.source);
    return QueueRun(sources);
}

std::optional<QString> QueueRun::next()
{
    if (m_sources.isEmpty())
        return std::nullopt; // a stop that came with the last job ends nothing early
    // exchange consumes the stop request, so it ends only this run. It is checked only while
    // sources remain.
    if (m_stopRequested.exchange(false)) {
        m_stopped = true;
        m_sources.clear();
        return std::nullopt;
    }
    // Sources come out last first: ofRows with [0, 2] runs row 2's job, then row 0's.
    return m_sources.takeLast();
}

bool QueueJobMayRun(const QueueEntry& entry, const CFtpSiteMap& sites)
{
    if (!sites.Lookup(entry.site))
        return false;
    // The entry's site must be in the table, and so must its second site when the entry needs one.
    return !entry.needsSecondSite() || sites.Lookup(entry.secondSite);
}

QString QueueJobSkippedMessage(const QString& source)
{
    return platform::safeFormat(QStringLiteral("%s site information lost!"), {source});
}

QueueRunEnd RunQueueJobs(TransferQueue& queue, QueueRun& run, const QString& siteTablePath, const QueueJobHost& host)
{
    // Every way out writes the finishes that wait.
    struct RunScope {
        TransferQueue& queue;
        explicit RunScope(TransferQueue& q)
            : queue(q) { queue.beginRun(); }
        ~RunScope() { (void)queue.endRun(); } // a failed write is in lastError() for the window
    } scope(queue);
    while (const std::optional<QString> source = run.next()) {
        const std::optional<QueueEntry> entry = queue.findEntry(*source);
        // A table that cannot be read knows no site: the job is skipped with its log line.
        CFtpSiteMap sites;
        // Reloaded for every job, so edits made to the table between jobs take effect. A missing
        // table is created here as an empty file.
        if (entry)
            (void)LoadSiteTable(siteTablePath, sites);
        // An entry removed from the queue since the run began is skipped with the same log line as
        // one whose site is gone.
        if (!entry || !QueueJobMayRun(*entry, sites)) {
            host.skipped(QueueJobSkippedMessage(*source));
            continue;
        }
        host.carryOut(entry->toFields());
    }
    return run.stoppedEarly() ? kQueueRunStopped : kQueueRunDone;
}
