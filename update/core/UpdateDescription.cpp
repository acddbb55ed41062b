/*
 * Reads the updater's ini description and works out where the program to update lives.
 * findDescriptionFile picks the description file in the updater folder. readUpdateDescription
 * fills in the texts and pack URLs and resolves programPath. programFolder and the worker's local
 * file names are derived from programPath.
 */
#include "update/core/UpdateDescription.h"

#include "platform/IniFile.h"
#include "platform/UpdateDescriptionFetch.h"
#include "platform/UpdateFileNames.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace update {

QString UpdateDescription::programFolder() const
{
    // An unresolved program gives "". Otherwise the result is its folder with a trailing slash,
    // for example "/opt/app/prog" gives "/opt/app/".
    return programPath.isEmpty() ? QString() : QFileInfo(programPath).absolutePath() + u'/';
}

QString findDescriptionFile(const QString& updaterFolder)
{
    const QString& name = platform::kUpdateIni;
    // Tries the name as given, then with its first letter upper case, then wholly upper case; the
    // first regular file found wins.
    for (const QString& spelling : {name, name.left(1).toUpper() + name.mid(1), name.toUpper()}) {
        const QString path = QDir(updaterFolder).filePath(spelling);
        if (QFileInfo(path).isFile())
            return path;
    }
    return QString();
}

UpdateDescription readUpdateDescription(const QString& file, const QString& updaterFolder)
{
    UpdateDescription d;
    d.updaterFolder = updaterFolder.endsWith(u'/') ? updaterFolder : updaterFolder + u'/';
    d.appName = platform::iniReadString(file, "Program", "AppName");
    if (auto version = platform::publishedVersion(file))
        d.version = *version;
    d.website = platform::iniReadString(file, "Program", "Website");
    // A damaged count must not turn into a billion requests.
    d.packNumber = std::min(platform::iniReadInt(file, "Update", "PackNumber", 1), kMaxPacks);
    // A zero or negative PackNumber leaves packUrls empty.
    for (int i = 1; i <= d.packNumber; ++i)
        d.packUrls.append(platform::iniReadString(file, "Update", QStringLiteral("Pack%1").arg(i)));

    // A name holding a slash is not searched for, so programPath stays "" and each pack later
    // fails for want of a folder.
    if (!d.appName.isEmpty() && !d.appName.contains(u'/')) {
        d.programPath = QDir(d.updaterFolder).filePath(d.appName); // where a first install goes
        QDir folder(d.updaterFolder);
        // Two passes: the updater folder, then its parent. If cdUp fails at the root, the search
        // stops early.
        for (int up = 0; up < 2; ++up) {
            const QString candidate = folder.filePath(d.appName);
            if (QFileInfo(candidate).isFile()) {
                d.programPath = QFileInfo(candidate).absoluteFilePath();
                break;
            }
            if (!folder.cdUp())
                break;
        }
    }
    return d;
}

QString packFileName(const QString& url)
{
    const qsizetype slash = url.lastIndexOf(u'/');
    return slash < 0 ? url : url.mid(slash + 1);
}

} // namespace update
