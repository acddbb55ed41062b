#pragma once

#include <QString>

class CMyObject;

// The checks a new or changed name of a group or project passes, shared by the wizard and
// the rename dialog. Names compare exactly (letter case counts).

// A name is usable when it is not empty and holds nothing shaped like a tag, which would
// break the tag file it is stored in. The name is taken as already trimmed.
bool IsUsableRecordName(const QString& name);

// Whether another group than except carries the name.
bool GroupNameTaken(const QString& name, const CMyObject* except = nullptr);
// Whether another project than except of the group carries the name.
bool ProjectNameTaken(const QString& name, const CMyObject* group, const CMyObject* except = nullptr);
