#pragma once

#include <QString>

// The maker's web pages the generator opens in the browser.
namespace maker {
inline const QString kSite = QStringLiteral("http://www.quelvar.example/");
// More language files to download.
inline const QString kLanguagePage = kSite + QStringLiteral("language.html");
} // namespace maker
