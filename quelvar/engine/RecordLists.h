#pragma once

#include "quelvar/engine/ProjectRecord.h"

#include <functional>
#include <memory>

// The three global record lists, one per node kind, each a doubly linked list of CMyObject
// ordered by adding; null while empty. Runs of every project share g_RunList.
//
// Only the GUI thread (the thread of the application object) reads or changes the lists and
// the records in them. A worker takes CMyObject::DetachedCopy() of what it needs before it
// starts and hands a new record back with PostAddRecord.
extern CMyObject* g_GroupList;
extern CMyObject* g_ProjectList;
extern CMyObject* g_RunList;

// The head of the list that holds records of this kind; null for an unknown kind.
CMyObject** RecordListOfKind(int kind);

// True on the thread that may touch the lists (any thread while no application object
// exists, as in tools without an event loop).
bool IsOnRecordThread();

// Adds the record at the end of the list of its Kind (it becomes the head of an empty list)
// and returns it, now owned by the list. Null (and the record freed) for an unknown Kind or
// a Parent that is not in the list of the kind above (a project's group, a run's project).
[[nodiscard]] CMyObject* AddRecord(std::unique_ptr<CMyObject> record);

// Unlinks the record from the list of its Kind and frees it; a head is replaced by its
// successor. False (nothing changed) when the record is not in that list.
[[nodiscard]] bool RemoveRecord(CMyObject* record);

// From any thread: adds the record on the GUI thread, then calls added there with it (not
// called when the record was refused). Never waits for the GUI thread.
void PostAddRecord(std::unique_ptr<CMyObject> record, std::function<void(CMyObject*)> added = {});

// Frees every record of the three lists and leaves them empty (program end, tests).
void FreeRecordLists();
