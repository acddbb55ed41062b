/*
 * Checks the names of groups and projects by walking the global group and project lists from their
 * heads. Two projects clash only when they share the same Parent group pointer.
 */
#include "quelvar/engine/RecordNames.h"

#include "quelvar/engine/RecordLists.h"
#include "quelvar/engine/TagFile.h"

bool IsUsableRecordName(const QString& name)
{
    return !name.isEmpty() && !CNFileDat::HoldsTag(name);
}

bool GroupNameTaken(const QString& name, const CMyObject* except)
{
    for (const CMyObject* group = g_GroupList; group; group = group->Next) {
        // Skipping except lets a rename keep its unchanged name.
        if (group != except && group->Name == name)
            return true;
    }
    return false;
}

bool ProjectNameTaken(const QString& name, const CMyObject* group, const CMyObject* except)
{
    for (const CMyObject* project = g_ProjectList; project; project = project->Next) {
        if (project != except && project->Parent == group && project->Name == name)
            return true;
    }
    return false;
}
