#pragma once

#include "quelvar/engine/ResultLoader.h"

#include "platform/WorkerBridge.h"

#include <QMetaObject>

#include <array>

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

// Carries the loader's signals, emitted on its worker, to the view through the owner's thread.
class QueuedResultRows {
public:
    QueuedResultRows(QObject* owner, ResultRowsView& view, ResultLoader& loader);
    ~QueuedResultRows();
    QueuedResultRows(const QueuedResultRows&) = delete;
    QueuedResultRows& operator=(const QueuedResultRows&) = delete;

private:
    platform::WorkerBridge m_bridge;
    std::array<QMetaObject::Connection, 3> m_connections;
};

} // namespace quelvar
