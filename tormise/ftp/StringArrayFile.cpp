/*
 * Reads and writes files that hold a single archived string array. LoadOrCreateStringArrayFile
 * adds the recovery the program uses for its own lists: a missing file is created, and a damaged
 * one is set aside.
 */
#include "tormise/ftp/StringArrayFile.h"

#include "tormise/ftp/ObjectArchive.h"

#include "platform/TextFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

StringArrayFileResult ReadStringArrayFile(const QString& path, QStringList& list)
{
    const QFileInfo info(path);
    if (!info.exists())
        return StringArrayFileResult::Missing;
    QByteArray bytes;
    // A path that exists but is not a regular file, such as a folder, gives CannotRead.
    if (!info.isFile() || !platform::readWholeFile(path, &bytes))
        return StringArrayFileResult::CannotRead;
    try {
        // Decoding into a local list leaves the caller's list untouched when an ArchiveError is
        // thrown.
        QStringList decoded = decodeStringArray(bytes);
        list = std::move(decoded);
        return StringArrayFileResult::Ok;
    } catch (const ArchiveError&) {
        return StringArrayFileResult::Damaged;
    }
}

StringArrayFileResult WriteStringArrayFile(const QString& path, const QStringList& list)
{
    // Creates the parent folder first, so a write into a folder that does not exist yet does not
    // fail.
    QDir().mkpath(QFileInfo(path).absolutePath());
    return platform::writeFileAtomically(path, encodeStringArray(list)) ? StringArrayFileResult::Ok
                                                                        : StringArrayFileResult::CannotWrite;
}

StringArrayFileResult LoadOrCreateStringArrayFile(const QString& path, QStringList& list)
{
    const StringArrayFileResult read = ReadStringArrayFile(path, list);
    if (read == StringArrayFileResult::Missing) {
        list.clear();
        const StringArrayFileResult created = WriteStringArrayFile(path, list);
        return created == StringArrayFileResult::Ok ? StringArrayFileResult::Created : created;
    }
    // A CannotRead result leaves the list and the file as they were and is passed back unchanged.
    if (read == StringArrayFileResult::Damaged) {
        list.clear();
        const QString aside = path + QStringLiteral(".damaged");
        QFile::remove(aside);
        QFile::rename(path, aside);
    }
    return read;
}
