#pragma once

#include "quelvar/engine/StoredRunLoader.h"

#include "platform/WorkerBridge.h"

#include <QMetaObject>

#include <array>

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

// Carries one load's signals, emitted on the loader's worker, to the view through the owner's
// thread. Made for each load and destroyed after the loader has ended: the reports still
// queued then are dropped, so a superseded load never reaches the lists.
class QueuedStoredRunRows {
public:
    QueuedStoredRunRows(QObject* owner, StoredRunRowsView& view, StoredRunLoader& loader);
    ~QueuedStoredRunRows();
    QueuedStoredRunRows(const QueuedStoredRunRows&) = delete;
    QueuedStoredRunRows& operator=(const QueuedStoredRunRows&) = delete;

private:
    template <class Rows>
    void forward(const Rows& rows, void (StoredRunRowsView::*add)(const Rows&)) const;

    platform::WorkerBridge m_bridge;
    StoredRunRowsView* m_view;
    std::array<QMetaObject::Connection, 4> m_connections;
};

} // namespace quelvar
