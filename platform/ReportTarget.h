#pragma once

#include <mutex>

namespace platform {

// Where a worker sends its reports: the interface a window's adapter implements. The adapter
// registers itself when it is made and leaves when it goes, on the owner's thread, while the
// worker may be reporting; a report made while no adapter is registered goes nowhere.
template <class Report>
class ReportTarget {
public:
    void set(Report* report)
    {
        std::lock_guard lock(m_mutex);
        m_report = report;
    }
    // Only when report is still the one registered: a newer adapter may have taken its place.
    void clear(const Report* report)
    {
        std::lock_guard lock(m_mutex);
        if (m_report == report)
            m_report = nullptr;
    }
    // From the worker. The lock is held while send(Report&) runs: an adapter queues its report
    // and may prepare it first (the remote list's rows, about 10 ms for 20,000 entries), and the
    // owner waits that long at most when its adapter goes.
    template <class Send>
    void operator()(Send send) const
    {
        std::lock_guard lock(m_mutex);
        if (m_report)
            send(*m_report);
    }

private:
    mutable std::mutex m_mutex;
    Report* m_report = nullptr;
};

} // namespace platform
