#pragma once

#include "tormise/ftp/FTPFileStatus.h"

#include <QSet>
#include <QString>

#include <optional>

namespace nsFTP {

// What the server says of a path: there, not there, or no exact answer.
enum class [[nodiscard]] FilePresence{Missing = 0, Present = 1, Uncertain = 2};

// A remote path as its folder and its last name: "/a/b/" is "/a" and "b", "/b" is "/" and
// "b", a bare name has the folder "" (the working folder, whichever that is).
struct RemotePathParts {
    QString folder;
    QString name;
};
RemotePathParts splitRemotePath(const QString& path);

// The listing of one folder, kept by a connection while a batch of transfers runs so that the
// next presence checks there need no listing of their own. Every command the connection sends
// passes commandSent(): a name it adds to the kept folder counts as there from the moment it
// goes out, a name it removes only once the server has confirmed (removed()). Whatever it
// cannot follow drops the listing: a change in another folder or by a path spelt any other way
// (it may be this folder by another name, a link, another letter case), a command it does not
// know, a change the server refused or left unanswered. The connection drops it on errors too.
// Changes by other connections are not seen; the caller asks the server exactly first.
class KeptFolderListing {
public:
    // Off forgets what is kept and keeps nothing until switched on again.
    void setEnabled(bool enabled);
    bool isEnabled() const { return m_enabled; }
    void forget();

    // A listing just taken of that folder (an absolute path); unreadable: its lines the parser
    // could not read.
    void keep(const QString& folder, const TFTPFileStatusShPtrVec& entries, int unreadable);
    // The answer the kept listing gives for a name of that folder, none when it is not kept.
    std::optional<FilePresence> lookup(const QString& folder, const QString& name) const;
    // A name of the kept folder that is a file (listed as one, or stored by us); "" when none.
    QString knownFile() const { return m_knownFile; }

    void commandSent(const QString& command);
    void replyRead(char replyClass);
    // The server confirmed that the path is gone (DELE, RMD, the old name of a rename).
    void removed(const QString& path);

private:
    bool isKept(const QString& folder) const { return m_folder && *m_folder == folder; }
    void added(const RemotePathParts& path, bool file);

    bool m_enabled = false;
    std::optional<QString> m_folder;
    QSet<QString> m_names;
    int m_unreadable = 0;
    QString m_knownFile;
    bool m_changeAnswerDue = false;
};

} // namespace nsFTP
