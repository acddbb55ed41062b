#include "quelvar/engine/RecordLists.h"

#include <QCoreApplication>
#include <QThread>

CMyObject* g_GroupList = nullptr;
CMyObject* g_ProjectList = nullptr;
CMyObject* g_RunList = nullptr;

CMyObject** RecordListOfKind(int kind)
{
    switch (kind) {
    case CMyObject::GroupNode: return &g_GroupList;
    case CMyObject::ProjectNode: return &g_ProjectList;
    case CMyObject::RunNode: return &g_RunList;
    default: return nullptr;
    }
}

bool IsOnRecordThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

namespace {

// The last record of each list. Only the functions here link and unlink records, so they
// keep it: adding stays one step however long a list grows (a start-up adds tens of thousands
// of runs).
CMyObject* g_tails[3] = {nullptr, nullptr, nullptr};

CMyObject*& tailOf(int kind)
{
    return g_tails[kind];
}

// A project's group or a run's project must still be listed: a record posted by a worker
// arrives later, perhaps after the user deleted its parent. Compares addresses only, so a
// freed parent is never read.
bool parentIsListed(const CMyObject& record)
{
    if (!record.Parent)
        return true;
    CMyObject** parents = RecordListOfKind(record.Kind - 1);
    for (const CMyObject* r = parents ? *parents : nullptr; r; r = r->Next)
        if (r == record.Parent)
            return true;
    return false;
}

} // namespace

CMyObject* AddRecord(std::unique_ptr<CMyObject> record)
{
    Q_ASSERT_X(IsOnRecordThread(), "AddRecord", "record lists are changed on the GUI thread only");
    if (!record)
        return nullptr;
    CMyObject** head = RecordListOfKind(record->Kind);
    if (!head || !parentIsListed(*record))
        return nullptr;
    record->Prev = record->Next = nullptr;
    CMyObject*& tail = tailOf(record->Kind);
    CMyObject* added = record.release();
    if (!*head) {
        *head = tail = added;
        return added;
    }
    Q_ASSERT(tail && !tail->Next);
    tail->Next = added;
    added->Prev = tail;
    tail = added;
    return added;
}

bool RemoveRecord(CMyObject* record)
{
    Q_ASSERT_X(IsOnRecordThread(), "RemoveRecord", "record lists are changed on the GUI thread only");
    if (!record)
        return false;
    CMyObject** head = RecordListOfKind(record->Kind);
    if (!head || !*head)
        return false;
    CMyObject*& tail = tailOf(record->Kind);
    CMyObject* before = record->Prev;
    if (record != *head) {
        // Unlinked only when it is in this list; then, as the last, its predecessor takes over.
        const bool removed = CMyObject::RemoveNode(*head, record) == 1;
        if (removed && tail == record)
            tail = before;
        return removed;
    }
    *head = record->Next;
    if (*head)
        (*head)->Prev = nullptr;
    else
        tail = nullptr;
    delete record;
    return true;
}

void PostAddRecord(std::unique_ptr<CMyObject> record, std::function<void(CMyObject*)> added)
{
    auto addNow = [added = std::move(added)](std::unique_ptr<CMyObject> r) {
        if (CMyObject* kept = AddRecord(std::move(r)); kept && added)
            added(kept);
    };
    if (IsOnRecordThread()) {
        addNow(std::move(record));
        return;
    }
    // The queued call must be copyable, so it shares the record's owner: a call dropped
    // unrun (the application ending first) frees the record with it.
    auto pending = std::make_shared<std::unique_ptr<CMyObject>>(std::move(record));
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [addNow, pending]() { addNow(std::move(*pending)); },
        Qt::QueuedConnection);
}

void FreeRecordLists()
{
    Q_ASSERT_X(IsOnRecordThread(), "FreeRecordLists", "record lists are changed on the GUI thread only");
    for (CMyObject** head : {&g_GroupList, &g_ProjectList, &g_RunList}) {
        while (CMyObject* record = *head) {
            *head = record->Next;
            delete record;
        }
    }
    for (CMyObject*& tail : g_tails)
        tail = nullptr;
}
