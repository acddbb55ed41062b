/*
 * Follows one folder's listing through the commands a connection sends, so presence checks there
 * can be answered without a new listing. keep() stores a listing only for a folder spelt in its
 * one plain form. commandSent() sorts each verb with effectOf: additions go into the names at
 * once, removals wait for removed(), and anything else it cannot follow drops the listing. Each
 * tracked change then waits in m_changeAnswerDue for a final reply, which replyRead() judges.
 */
#include "tormise/ftp/KeptFolderListing.h"

#include <QStringList>

namespace nsFTP {

namespace {

enum class Effect { None,
                    Adds,
                    AddsFile,
                    Removes,
                    Unknown };

// What a command does to the folders of the server.
Effect effectOf(const QString& verb)
{
    // These verbs leave the server's folders unchanged, so the listing stays; any verb not named
    // here or below is Unknown and drops it.
    static const QStringList kReading = {"CWD", "CDUP", "XCUP", "PWD", "XPWD", "TYPE", "MODE", "STRU", "PASV",
                                         "EPSV", "PORT", "EPRT", "LIST", "NLST", "MLSD", "MLST", "SIZE", "MDTM",
                                         "RETR", "REST", "ABOR", "NOOP", "FEAT", "SYST", "STAT", "HELP", "OPTS",
                                         "ALLO"};
    if (kReading.contains(verb))
        return Effect::None;
    if (verb == u"STOR" || verb == u"APPE")
        return Effect::AddsFile;
    if (verb == u"MKD" || verb == u"XMKD" || verb == u"RNTO")
        return Effect::Adds;
    if (verb == u"DELE" || verb == u"RMD" || verb == u"XRMD" || verb == u"RNFR")
        return Effect::Removes;
    return Effect::Unknown; // STOU, SITE, a new logon, anything else
}

// An absolute folder spelt one way only: no empty, "." or ".." part, no '/' at the end.
bool isPlainFolder(const QString& folder)
{
    // The root is the only folder that may end in '/': "/a/" splits into "a" and an empty part and
    // is refused, as are "a/b" and "/a/./b".
    if (folder == u"/")
        return true;
    if (!folder.startsWith(u'/'))
        return false;
    const QStringList parts = folder.mid(1).split(u'/');
    for (const QString& part : parts)
        if (part.isEmpty() || part == u"." || part == u"..")
            return false;
    return true;
}

bool isPlainName(const QString& name)
{
    return !name.isEmpty() && name != u"." && name != u"..";
}

// The path is the folder or a folder above it.
bool holds(const QString& path, const QString& folder)
{
    if (path == u"/" || path == folder)
        return true;
    // The character right after the prefix must be '/', so "/ab" does not hold "/abc"; equal paths
    // returned above and a longer path fails startsWith, so at() stays in range.
    return folder.startsWith(path) && folder.at(path.size()) == u'/';
}

} // namespace

RemotePathParts splitRemotePath(const QString& path)
{
    QString full = path;
    // Trailing slashes go first, keeping a lone "/": "/a/b/" gives "/a" and "b", "/" gives "/" and
    // "", and "" gives "" and "".
    while (full.size() > 1 && full.endsWith(u'/'))
        full.chop(1);
    const qsizetype slash = full.lastIndexOf(u'/');
    if (slash < 0)
        return {QString(), full};
    return {slash == 0 ? QStringLiteral("/") : full.left(slash), full.mid(slash + 1)};
}

void KeptFolderListing::setEnabled(bool enabled)
{
    m_enabled = enabled;
    if (!enabled)
        forget();
}

void KeptFolderListing::forget()
{
    m_folder.reset();
    m_names.clear();
    m_unreadable = 0;
    m_knownFile.clear();
    m_changeAnswerDue = false;
}

void KeptFolderListing::keep(const QString& folder, const TFTPFileStatusShPtrVec& entries, int unreadable)
{
    // Forgetting first means a refused listing, while switched off or for a folder spelt
    // otherwise, leaves nothing kept rather than the earlier folder.
    forget();
    if (!m_enabled || !isPlainFolder(folder))
        return;
    m_folder = folder;
    m_unreadable = unreadable;
    m_names.reserve(qsizetype(entries.size()));
    for (const TFTPFileStatusShPtr& entry : entries) {
        m_names.insert(entry->name);
        if (m_knownFile.isEmpty() && !entry->mayChangeDirectory && !entry->attributes.startsWith(u'l'))
            m_knownFile = entry->name;
    }
}

std::optional<FilePresence> KeptFolderListing::lookup(const QString& folder, const QString& name) const
{
    if (!isKept(folder))
        return std::nullopt;
    if (m_names.contains(name))
        return FilePresence::Present;
    // As a listing says it: a line not understood may be the name; dot files may be hidden.
    return m_unreadable == 0 && !name.startsWith(u'.') ? FilePresence::Missing : FilePresence::Uncertain;
}

void KeptFolderListing::added(const RemotePathParts& path, bool file)
{
    m_names.insert(path.name);
    if (file && m_knownFile.isEmpty())
        m_knownFile = path.name;
}

void KeptFolderListing::commandSent(const QString& command)
{
    if (!m_folder)
        return;
    const qsizetype blank = command.indexOf(u' ');
    // The verb is upper-cased, so "stor" counts as STOR; all after the first blank is the path.
    const QString verb = (blank < 0 ? command : command.left(blank)).toUpper();
    const Effect effect = effectOf(verb);
    if (effect == Effect::None)
        return;
    const RemotePathParts path = splitRemotePath(blank < 0 ? QString() : command.mid(blank + 1));
    // A relative path has folder "", which is not plain, so "STOR b.txt" drops the listing; with
    // "/a" kept, "STOR /a/b.txt" adds "b.txt".
    const bool plain = isPlainFolder(path.folder) && isPlainName(path.name);
    switch (effect) {
    case Effect::Adds:
    case Effect::AddsFile:
        if (!plain || !isKept(path.folder))
            return forget();
        added(path, effect == Effect::AddsFile);
        break;
    case Effect::Removes: {
        // Removing the kept folder or one above it leaves nothing to follow.
        const QString full = path.folder == u"/" ? u'/' + path.name : path.folder + u'/' + path.name;
        if (!plain || holds(full, *m_folder))
            return forget();
        break;
    }
    default:
        return forget();
    }
    m_changeAnswerDue = true;
}

void KeptFolderListing::replyRead(char replyClass)
{
    // 1xx is preliminary and 3xx intermediate (RNFR's answer before RNTO), so only the final reply
    // decides: class 2 keeps the listing, any other class forgets it.
    if (!m_changeAnswerDue || replyClass == '1' || replyClass == '3')
        return;
    m_changeAnswerDue = false;
    if (replyClass != '2')
        forget();
}

void KeptFolderListing::removed(const QString& path)
{
    const RemotePathParts parts = splitRemotePath(path);
    if (!isKept(parts.folder))
        return;
    m_names.remove(parts.name);
    if (m_knownFile == parts.name)
        m_knownFile.clear();
}

} // namespace nsFTP
