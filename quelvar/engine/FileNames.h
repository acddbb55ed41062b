#pragma once

#include <QString>

// File and folder names of the generator's program folder, spelled once.
namespace files {
inline const QString kSettingsIni = QStringLiteral("Settings.ini");
inline const QString kSettingsSection = QStringLiteral("System Setting");
inline const QString kLanguageFolder = QStringLiteral("Language");
inline const QString kEnglishIni = QStringLiteral("English.ini");
inline const QString kProductFolder = QStringLiteral("Product");
inline const QString kTemplateDatabase = QStringLiteral("Template/Template.mdb");
// The FTP program beside the generator (the build's target of that name).
inline const QString kFtpProgram = QStringLiteral("Tormise");
} // namespace files
