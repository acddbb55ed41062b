/*
 * Keeps, per listed folder, the bytes of names that were not UTF-8, and rewrites the absolute path
 * after a command's verb so that those names go out in their listed bytes.
 */
#include "tormise/ftp/ListedNameBytes.h"

#include <QStringList>

namespace nsFTP {

namespace {

// One spelling of an absolute folder: no empty parts, no '/' at the end.
QString folderKey(const QString& folder)
{
    // Example: "/a//b/" and "/a/b" both give "/a/b", and "/" gives "/", matching the folders
    // encode() builds.
    return u'/' + folder.split(u'/', Qt::SkipEmptyParts).join(u'/');
}

QString joined(const QString& folder, const QString& name)
{
    return folder == u"/" ? folder + name : folder + u'/' + name;
}

} // namespace

void ListedNameBytes::keep(const QString& folder, QHash<QString, QByteArray> names)
{
    if (!folder.startsWith(u'/'))
        return;
    const QString key = folderKey(folder);
    if (names.isEmpty())
        m_folders.remove(key);
    else
        m_folders.insert(key, std::move(names));
}

QByteArray ListedNameBytes::encode(const QString& command) const
{
    const qsizetype space = command.indexOf(u' ');
    // Only an argument starting with '/' is rewritten; relative paths go out as UTF-8.
    if (m_folders.isEmpty() || space < 0 || space + 1 >= command.size() || command.at(space + 1) != u'/')
        return command.toUtf8();
    // Logon texts are never names.
    const QString verb = command.left(space).toUpper();
    if (verb == u"USER" || verb == u"PASS" || verb == u"ACCT")
        return command.toUtf8();

    QByteArray line = command.left(space + 1).toUtf8();
    QString folder = QStringLiteral("/");
    // Example: for "RETR /a/x", "a" is looked up in the names of "/", then "x" in those of "/a";
    // repeated slashes are copied without changing the folder.
    for (qsizetype at = space + 1; at < command.size();) {
        if (command.at(at) == u'/') {
            line += '/';
            ++at;
            continue;
        }
        qsizetype end = command.indexOf(u'/', at);
        if (end < 0)
            end = command.size();
        const QString name = command.mid(at, end - at);
        QByteArray bytes = name.toUtf8();
        if (const auto listed = m_folders.constFind(folder); listed != m_folders.cend()) {
            if (const auto found = listed->constFind(name); found != listed->cend())
                bytes = *found;
        }
        line += bytes;
        folder = joined(folder, name);
        at = end;
    }
    return line;
}

} // namespace nsFTP
