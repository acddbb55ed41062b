#pragma once

#include "platform/WorkerBridge.h"
#include "quelvar/engine/SitemapWriter.h"

class QObject;

namespace quelvar {

// The generated-files panel's side of the writer's progress, called on the panel's thread
// in the order the writer reported.
class SitemapProgressView {
public:
    virtual ~SitemapProgressView() = default;
    virtual void showStage(SitemapStage stage) = 0;
    virtual void showUploadError(const FtpUploadFailure& failure) = 0;
    virtual void showFailure(const SitemapFailure& failure) = 0;
    virtual void showOmission(const SitemapOmission& omission) = 0;
};

// The progress a writer on a worker reports to the panel through the panel's thread.
class QueuedSitemapProgress {
public:
    QueuedSitemapProgress(QObject* owner, SitemapProgressView& view);

    // For RunSitemapWriter on the worker; valid while this object lives.
    const SitemapProgress& progress() const { return m_progress; }

private:
    platform::WorkerBridge m_bridge;
    SitemapProgress m_progress;
};

} // namespace quelvar
