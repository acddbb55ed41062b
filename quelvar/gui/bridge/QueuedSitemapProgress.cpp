/*
 * Fills a SitemapProgress with four callbacks for a writer on a worker. Each callback posts a
 * closure through m_bridge that calls the matching SitemapProgressView method with its argument
 * copied.
 */
#include "quelvar/gui/bridge/QueuedSitemapProgress.h"

namespace quelvar {

QueuedSitemapProgress::QueuedSitemapProgress(QObject* owner, SitemapProgressView& view)
    : m_bridge(owner)
{
    // The view's address is taken once, so every inner closure carries a plain pointer to the
    // view.
    SitemapProgressView* const target = &view;
    // The outer closure needs this only to reach m_bridge; the inner one carries stage by value.
    m_progress.stage = [this, target](SitemapStage stage) { m_bridge.post([target, stage] { target->showStage(stage); }); };
    m_progress.uploadError = [this, target](const FtpUploadFailure& failure) {
        m_bridge.post([target, failure] { target->showUploadError(failure); });
    };
    m_progress.failed = [this, target](const SitemapFailure& failure) {
        m_bridge.post([target, failure] { target->showFailure(failure); });
    };
    m_progress.omitted = [this, target](const SitemapOmission& omission) {
        m_bridge.post([target, omission] { target->showOmission(omission); });
    };
}

} // namespace quelvar
