#pragma once
// What every benchmark reports the same way: the median of its rounds and the longest time the
// GUI thread went without running its events (a stall a person would feel).
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <vector>

#include <sys/resource.h>

namespace bench {

// Rounds each benchmark runs of ours and of its peer, alternating.
constexpr int kRounds = 5;

inline double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

// CPU time in seconds of the calling thread (RUSAGE_THREAD) or of the whole process
// (RUSAGE_SELF). Unlike the wall time, not stretched by other programs on a busy machine.
inline double cpuSeconds(int who)
{
    rusage u{};
    getrusage(who, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + 1e-6 * double(u.ru_utime.tv_usec + u.ru_stime.tv_usec);
}

// Runs a 1 ms timer on the thread that makes it (the GUI thread); the longest gap between two
// of its runs is the longest stall. Work done outside the event loop counts as one stall.
class StallWatch {
public:
    StallWatch()
    {
        m_ticker.setTimerType(Qt::PreciseTimer);
        m_ticker.setInterval(1);
        QObject::connect(&m_ticker, &QTimer::timeout, [this] { tick(); });
    }
    void start()
    {
        m_sinceTick.start();
        m_ticker.start();
    }
    // Counts the gap up to now, then stops.
    void stop()
    {
        tick();
        m_ticker.stop();
    }
    double longestMs() const { return m_longestMs; }

private:
    void tick()
    {
        m_longestMs = std::max(m_longestMs, m_sinceTick.nsecsElapsed() / 1e6);
        m_sinceTick.restart();
    }

    QTimer m_ticker;
    QElapsedTimer m_sinceTick;
    double m_longestMs = 0;
};

} // namespace bench
