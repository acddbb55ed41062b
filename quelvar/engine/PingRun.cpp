/*
 * Starts one ping of the masked engines on the worker, copying mask and address into the closure;
 * finished() is reported once PingAll has returned.
 */
#include "quelvar/engine/PingRun.h"

#include "quelvar/engine/SearchEnginePing.h"

bool PingRun::start(int mask, const QString& sitemapUrl)
{
    return m_worker.start(
        [this, mask, sitemapUrl] {
            CPingInfo info;
            info.SetMask(mask);
            // The three callbacks forward, in this order, to linesCleared, lineAdded and
            // exchangeFailed of the registered report, on the worker thread.
            const PingReport report{[this] { m_report([](PingRunReport& r) { r.linesCleared(); }); },
                                    [this](const QString& line) { m_report([&](PingRunReport& r) { r.lineAdded(line); }); },
                                    [this](const QString& error) {
                                        m_report([&](PingRunReport& r) { r.exchangeFailed(error); });
                                    }};
            info.PingAll(report, sitemapUrl);
        },
        [this] { m_report([](PingRunReport& r) { r.finished(); }); });
}
