#include "quelvar/engine/SitemapGeneration.h"

#include <system_error>

SitemapGeneration::~SitemapGeneration()
{
    wait();
}

bool SitemapGeneration::start(SitemapSnapshot snapshot, RunDatabase& database, const SitemapProgress& progress)
{
    if (m_running.exchange(true))
        return false;
    wait();
    try {
        m_thread = std::thread([this, snapshot = std::move(snapshot), &database, &progress] {
            RunSitemapWriter(snapshot, database, progress);
            m_running.store(false);
        });
    } catch (const std::system_error&) {
        m_running.store(false);
        return false;
    }
    return true;
}

void SitemapGeneration::wait()
{
    if (m_thread.joinable())
        m_thread.join();
}
