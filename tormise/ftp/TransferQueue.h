#pragma once

#include "tormise/ftp/QueueEntry.h"
#include "tormise/ftp/SiteRecords.h"
#include "tormise/ftp/StringArrayFile.h"

#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>

#include "platform/Clock.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>

// The transfer queue's entries in list order, with the image each row shows, kept in
// queue.dat. Rows and entries are one list, so a row always stands for its own entry.
// Changes come from the window's thread; the queue worker reads the entries from its own.
class TransferQueue {
public:
    struct Row {
        QueueEntry entry;
        int image = 0;
    };

    explicit TransferQueue(QString filePath);

    // Loads queue.dat (created empty when missing). Stored texts that are not entries are
    // left out and counted in skippedTexts.
    StringArrayFileResult load();
    int skippedTexts() const { return m_skipped; }

    // Writes the entries in list order. append, removeRows, clear and finishJob save at
    // once; when a save fails the entries in memory are kept and lastError() tells why
    // ("" after a good save).
    [[nodiscard]] bool save();
    QString lastError() const;

    QList<Row> rows() const;
    int size() const;

    // When a change is written: at once, or by the caller's save() (many entries added in a
    // row are written once).
    enum class Save { Now,
                      Later };
    // Appends the entry (a row at the end) and saves as asked. An entry holding a '?' in a
    // field is refused: false, nothing changes.
    [[nodiscard]] bool append(const QueueEntry& entry, Save when = Save::Now);
    // Removes the rows at those positions and saves.
    void removeRows(QList<int> positions);
    void clear();

    // The first entry of that source path (without case).
    std::optional<QueueEntry> findEntry(const QString& source) const;

    // A job ended: the first entry of that source leaves the queue when the result holds
    // kDone, else it shows the result's image. The position, or -1 when none matched.
    // Saved at once, or during a run when due (below).
    int finishJob(const QString& source, int resultFlags);

    // While a run goes, finished jobs are written once kSaveEveryJobs of them wait or the first
    // of them waited kSaveInterval, and at the run's end; anything else is written at once.
    // A kill loses no queued job: at most those last finishes, whose jobs come back queued
    // and, run again, find their targets there and ask before writing. A copy between two
    // sites asks nothing, so its finish is written at once.
    static constexpr int kSaveEveryJobs = 100;
    static constexpr std::chrono::milliseconds kSaveInterval{1000};
    void beginRun();
    // Writes the finishes that wait; false when that write failed (lastError() says why).
    bool endRun();

    QString filePath() const { return m_filePath; }

private:
    int indexOfLocked(const QString& source) const;
    [[nodiscard]] bool saveLocked();
    // A change stays in memory when its save fails; lastError() tells why.
    void saveChangeLocked();

    const QString m_filePath;
    mutable QMutex m_mutex;
    QList<Row> m_rows;
    bool m_runGoing = false;
    int m_unsavedJobs = 0;
    platform::SteadyTime m_firstUnsaved{};
    int m_skipped = 0;
    QString m_lastError;
};

// One run of the queue: the source paths of its jobs, taken from the last to the first.
class QueueRun {
public:
    // Source paths in row order.
    explicit QueueRun(QStringList sources)
        : m_sources(std::move(sources)) {}

    // Sources of the rows at those positions, in row order.
    static QueueRun ofRows(const TransferQueue& queue, QList<int> positions);
    static QueueRun ofAll(const TransferQueue& queue);

    bool isEmpty() const { return m_sources.isEmpty(); }

    // The next job's source path; none at the end or after a stop request (which it clears).
    std::optional<QString> next();
    bool stoppedEarly() const { return m_stopped; }

    // From any thread: end the run after the current job. A stop belongs to its run, so
    // one that arrives while no run is going cannot cut the next run short.
    void requestStop() { m_stopRequested = true; }

private:
    QStringList m_sources;
    std::atomic<bool> m_stopRequested{false};
    bool m_stopped = false;
};

// Whether a queued job may run: its site is in the site table, and its second site too when
// its flags ask for both.
bool QueueJobMayRun(const QueueEntry& entry, const CFtpSiteMap& sites);
// The log line of a job skipped because a site is not known.
QString QueueJobSkippedMessage(const QString& source);

// What the queue's runner needs from the window: carryOut hands a job's seven fields over
// and returns once the job's finish (or a stop request) has arrived; skipped receives the
// log line of a job whose site is not known.
struct QueueJobHost {
    std::function<void(const QStringList& fields)> carryOut;
    std::function<void(const QString& logLine)> skipped;
};

// How a run of the queue ended, as the code its window ends with.
enum [[nodiscard]] QueueRunEnd : int{kQueueRunDone = 102, kQueueRunStopped = 68};

// Works through the run: each job is checked against the site table (read afresh from
// siteTablePath) and carried out; the finishes are saved as the run goes and at its end.
// kQueueRunStopped when a stop request ended the run early.
QueueRunEnd RunQueueJobs(TransferQueue& queue, QueueRun& run, const QString& siteTablePath, const QueueJobHost& host);
