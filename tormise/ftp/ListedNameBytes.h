#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

namespace nsFTP {

// The bytes of listed names that were not UTF-8. A folder may hold names in UTF-8 beside names
// an older client wrote in a code page; each is shown as its own bytes read, and a command that
// names one of the others must send the bytes the server listed, not the UTF-8 of the name
// shown. Kept by the absolute folder that was listed, as long as the connection's client lives.
class ListedNameBytes {
public:
    // The names of one listing of the folder (an absolute path; any other keeps nothing), each
    // with the bytes it was listed in; replaces what an earlier listing of the folder left.
    void keep(const QString& folder, QHash<QString, QByteArray> names);
    void forget() { m_folders.clear(); }

    // The command line as it goes out: UTF-8, except that each name of an absolute path after
    // the verb that a listing of its folder gave in other bytes goes out in those bytes.
    QByteArray encode(const QString& command) const;

private:
    QHash<QString, QHash<QString, QByteArray>> m_folders;
};

} // namespace nsFTP
