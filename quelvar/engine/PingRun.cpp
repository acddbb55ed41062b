#include "quelvar/engine/PingRun.h"

#include "quelvar/engine/SearchEnginePing.h"

#include <system_error>

PingRun::PingRun(QObject* parent)
    : QObject(parent)
{
}

PingRun::~PingRun()
{
    wait();
}

bool PingRun::start(int mask, const QString& sitemapUrl)
{
    if (m_running.exchange(true))
        return false;
    // The previous run has sent its last report; its thread is ending.
    wait();
    try {
        m_thread = std::thread([this, mask, sitemapUrl] {
            CPingInfo info;
            info.SetMask(mask);
            const PingReport report{[this] { emit linesCleared(); },
                                    [this](const QString& line) { emit lineAdded(line); },
                                    [this](const QString& error) { emit exchangeFailed(error); }};
            info.PingAll(report, sitemapUrl);
            // Cleared before the last report, so that an owner who starts again on
            // finished() is never refused.
            m_running.store(false);
            emit finished();
        });
    } catch (const std::system_error&) {
        m_running.store(false);
        return false;
    }
    return true;
}

void PingRun::wait()
{
    if (m_thread.joinable())
        m_thread.join();
}
