/*
 * Static helpers for web-address checks, program and settings paths and short INI reads.
 */
#include "quelvar/engine/AppHelper.h"

#include "platform/IniFile.h"
#include "quelvar/engine/FileNames.h"
#include "quelvar/engine/TextHelpers.h"

int CAppHelper::IsHttpUrl(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty() || t == QLatin1String("http://") || t == QLatin1String("https://"))
        return 0;
    const QString lower = t.toLower();
    // "HTTP://" alone is no address either.
    if ((lower.startsWith(QLatin1String("http://")) && lower.size() > 7)
        || (lower.startsWith(QLatin1String("https://")) && lower.size() > 8))
        return 1;
    return 0;
}

void CAppHelper::GetAppFolder(QString& folder)
{
    folder = GetModuleFolder();
    // Drops the last character, the separator GetModuleFolder ends with.
    folder.chop(1);
}

void CAppHelper::GetSettingsPath(QString& path)
{
    GetAppFolder(path);
    // The separator is put back before the settings file name.
    path += u'/' + files::kSettingsIni;
}

QString CAppHelper::ReadString(const QString& file, const QString& section, const QString& key)
{
    // The read is capped at 259 characters.
    return platform::iniReadString(ResolveIniPath(file), section, key, 259);
}
