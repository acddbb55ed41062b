#pragma once

#include "quelvar/engine/ResultLoader.h"

#include "platform/WorkerBridge.h"

class QObject;

namespace quelvar {

// The results page's side of a result load, called on the page's thread in the order the
// loader reported: rows in batches, never a call per row or cell.
class ResultRowsView {
public:
    virtual ~ResultRowsView() = default;
    virtual void addPages(const QList<ResultPageRow>& rows) = 0;
    virtual void addDeadLinks(const QList<RunDeadLinkRow>& rows) = 0;
    virtual void loadFinished(int result) = 0;
};

// Carries the loader's reports, made on its worker, to the view through the owner's thread.
class QueuedResultRows final : public ResultLoaderReport {
public:
    QueuedResultRows(QObject* owner, ResultRowsView& view, ResultLoader& loader);
    ~QueuedResultRows() override;
    QueuedResultRows(const QueuedResultRows&) = delete;
    QueuedResultRows& operator=(const QueuedResultRows&) = delete;

private:
    void pagesLoaded(const QList<ResultPageRow>& rows) override;
    void deadLinksLoaded(const QList<RunDeadLinkRow>& rows) override;
    void finished(int result) override;

    platform::WorkerBridge m_bridge;
    ResultRowsView* m_view;
    ResultLoader& m_loader;
};

} // namespace quelvar
