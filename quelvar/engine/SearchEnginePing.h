#pragma once

#include "quelvar/engine/ProjectRecord.h"

#include <QString>

#include <array>
#include <functional>

// Where a ping run reports. Called on the pinging thread: a window forwards the calls to
// its own thread.
struct PingReport {
    std::function<void()> clearLines; // before the first line of a run
    std::function<void(const QString&)> addLine; // one result line
    std::function<void(const QString&)> showError; // a failed exchange, in libcurl's words
};

// The engines' ping addresses, Value = the engine's mask bit; the sitemap address is
// appended to Text. Read-only once the program runs; tests point the rows at a local server.
extern std::array<ValueTextEntry, 5> g_PingEngines;

// The engines chosen for one ping run.
class CPingInfo {
public:
    CPingInfo();
    ~CPingInfo();

    void SetMask(int mask);
    int Mask() const { return m_mask; }

    // One GET to the engine's ping address; 1 on a 2xx answer, else 0. A failed exchange
    // (no connection, time-out) also goes to showError.
    [[nodiscard]] int PingEngine(int engineBit, const QString& sitemapUrl,
                                 const std::function<void(const QString&)>& showError = {}) const;
    static QString ResultText(int success);
    // Pings every chosen engine in turn, one line each, then a closing line.
    void PingAll(const PingReport& report, const QString& sitemapUrl) const;

private:
    int m_mask;
};
