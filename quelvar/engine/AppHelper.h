#pragma once

#include <QString>

// Stateless helpers of the application object: where the program lives, short INI reads and
// the web-address check.
class CAppHelper {
public:
    // 1 when the trimmed text starts with "http://" or "https://" (any case) and has more
    // after it; 0 otherwise.
    static int IsHttpUrl(const QString& text);
    // Program folder without its trailing separator.
    static void GetAppFolder(QString& folder);
    static void GetSettingsPath(QString& path);
    // Like ReadIniString but at most 259 characters; a relative name is taken under
    // GetAppFolder.
    static QString ReadString(const QString& file, const QString& section, const QString& key);
};
