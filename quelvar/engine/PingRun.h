#pragma once

#include <QObject>
#include <QString>

#include <atomic>
#include <thread>

// One ping of the chosen engines (CPingInfo::PingAll) on a thread of its own. It reports by
// signals, emitted on that thread in the order the lines are made: a window connects them
// to its thread through the bridge, never with a blocking connection.
class PingRun : public QObject {
    Q_OBJECT
public:
    explicit PingRun(QObject* parent = nullptr);
    // Waits for a run still going: a ping ends by its own time-outs.
    ~PingRun() override;

    // On the owner's thread: pings the engines of the mask with the sitemap address, both
    // copied here. False, and nothing started, while the previous run is under way or when
    // no thread could be made.
    [[nodiscard]] bool start(int mask, const QString& sitemapUrl);
    // True from start() until the run has sent its last line; finished() follows.
    bool isRunning() const { return m_running.load(); }
    // Until the run's thread has ended.
    void wait();

signals:
    void linesCleared(); // before the first line of a run
    void lineAdded(const QString& line);
    void exchangeFailed(const QString& error); // a ping got no answer, in libcurl's words
    void finished(); // the run's last report

private:
    std::thread m_thread;
    std::atomic<bool> m_running{false};
};
