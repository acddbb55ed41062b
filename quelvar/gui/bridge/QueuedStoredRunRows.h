#pragma once

#include "quelvar/engine/StoredRunLoader.h"

#include "platform/WorkerBridge.h"

class QObject;

namespace quelvar {

// The stored-run page's side of a load, called on the page's thread in the order the loader
// reported: rows in batches, never a call per row or cell.
class StoredRunRowsView {
public:
    virtual ~StoredRunRowsView() = default;
    virtual void addPages(const QList<ResultPageRow>& rows) = 0;
    virtual void addDeletedPages(const QList<ResultPageRow>& rows) = 0;
    virtual void addDeadLinks(const QList<RunDeadLinkRow>& rows) = 0;
    virtual void loadFinished(int result) = 0;
};

// Carries one load's reports, made on the loader's worker, to the view through the owner's
// thread. Made for each load and destroyed after the loader has ended: the reports still
// queued then are dropped, so a superseded load never reaches the lists.
class QueuedStoredRunRows final : public StoredRunReport {
public:
    QueuedStoredRunRows(QObject* owner, StoredRunRowsView& view, StoredRunLoader& loader);
    ~QueuedStoredRunRows() override;
    QueuedStoredRunRows(const QueuedStoredRunRows&) = delete;
    QueuedStoredRunRows& operator=(const QueuedStoredRunRows&) = delete;

private:
    void addedLoaded(const QList<ResultPageRow>& rows) override;
    void deletedLoaded(const QList<ResultPageRow>& rows) override;
    void deadLinksLoaded(const QList<RunDeadLinkRow>& rows) override;
    void finished(int result) override;

    platform::WorkerBridge m_bridge;
    StoredRunRowsView* m_view;
    StoredRunLoader& m_loader;
};

} // namespace quelvar
