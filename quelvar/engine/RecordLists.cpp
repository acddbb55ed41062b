#include "quelvar/engine/RecordLists.h"

#include <QCoreApplication>
#include <QThread>

#include <array>
#include <unordered_set>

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

// The records each list holds, kept beside it by the same functions: whether a record, or the
// parent of one, is listed is one look-up, never a walk of the list. Addresses only, so a
// freed record is never read.
std::array<std::unordered_set<const CMyObject*>, 3> g_listed;

CMyObject*& tailOf(int kind)
{
    return g_tails[kind];
}

bool isListed(const CMyObject* record, int kind)
{
    return kind >= 0 && kind < int(g_listed.size()) && g_listed[kind].contains(record);
}

// A project's group or a run's project must still be listed: a record posted by a worker
// arrives later, perhaps after the user deleted its parent.
bool parentIsListed(const CMyObject& record)
{
    return !record.Parent || isListed(record.Parent, record.Kind - 1);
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
    g_listed[added->Kind].insert(added);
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
    if (!record || !isListed(record, record->Kind))
        return false;
    CMyObject** head = RecordListOfKind(record->Kind);
    CMyObject*& tail = tailOf(record->Kind);
    (record->Prev ? record->Prev->Next : *head) = record->Next;
    (record->Next ? record->Next->Prev : tail) = record->Prev;
    g_listed[record->Kind].erase(record);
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
    for (auto& listed : g_listed)
        listed.clear();
}
