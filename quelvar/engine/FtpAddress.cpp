#include "quelvar/engine/FtpAddress.h"

namespace {

const QString kScheme = QStringLiteral("ftp");
const QString kSchemeMark = QStringLiteral("://");

bool hasControlCharacter(const QString& text)
{
    for (const QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return true;
    return false;
}

// Without "://" the text is read as host[:port][/folder], so a colon there must start the port:
// "ftp:/host" or "mailto:x" is no address.
bool colonStartsNoPort(const QString& typed)
{
    if (typed.startsWith(u'['))
        return false; // an IPv6 address carries colons of its own
    const qsizetype colon = typed.indexOf(u':');
    const qsizetype slash = typed.indexOf(u'/');
    return colon >= 0 && (slash < 0 || colon < slash) && !(colon + 1 < typed.size() && typed[colon + 1].isDigit());
}

} // namespace

bool ParseFtpAddress(const QString& text, FtpAddress* address)
{
    const QString typed = text.trimmed();
    if (typed.isEmpty() || hasControlCharacter(typed))
        return false;
    const bool withScheme = typed.contains(kSchemeMark);
    if (!withScheme && colonStartsNoPort(typed))
        return false;
    // Without a scheme, "host:21" would read as the scheme "host". Tolerant: a folder may be
    // typed with blanks in its name.
    const QUrl url(withScheme ? typed : kScheme + kSchemeMark + typed, QUrl::TolerantMode);
    if (!url.isValid() || url.scheme().compare(kScheme, Qt::CaseInsensitive) != 0 || url.host().isEmpty()
        || !url.userInfo().isEmpty() || url.hasQuery() || url.hasFragment() || url.port() == 0)
        return false;
    QStringList folder;
    for (const QString& name : url.path(QUrl::FullyDecoded).split(u'/', Qt::SkipEmptyParts)) {
        if (name == u"." || name == u".." || hasControlCharacter(name))
            return false;
        folder << name;
    }
    if (address)
        *address = {url.host(), url.port(0), folder};
    return true;
}

QUrl FtpAddress::fileUrl(const QString& name, int fallbackPort) const
{
    QUrl url;
    url.setScheme(kScheme);
    url.setHost(host);
    url.setPort(port ? port : fallbackPort);
    // A path below the login folder: each name is one change of folder on the server.
    url.setPath(u'/' + (folder + QStringList{name}).join(u'/'));
    return url;
}
