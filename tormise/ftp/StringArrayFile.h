#pragma once

#include <QString>
#include <QStringList>

// Files that hold one archived string array: scripts, fr.dat, to.dat and queue.dat.

enum class [[nodiscard]] StringArrayFileResult{Ok, Created, Missing, Damaged, CannotRead, CannotWrite};

// Reads the file as it is; a missing file is Missing, a file that is not a valid archive
// is Damaged. The list is only replaced on Ok.
StringArrayFileResult ReadStringArrayFile(const QString& path, QStringList& list);

// Writes through a temporary file renamed into place, creating the folder when needed.
StringArrayFileResult WriteStringArrayFile(const QString& path, const QStringList& list);

// For the lists the program keeps for itself (histories, queue): a missing file is created
// holding an empty array; a damaged one is renamed aside to "<name>.damaged" (so the next
// save cannot destroy what may still be recovered by hand) and reads as empty.
StringArrayFileResult LoadOrCreateStringArrayFile(const QString& path, QStringList& list);
