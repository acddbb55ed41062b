#pragma once

#include <QString>
#include <QStringList>

namespace update {

constexpr int kMaxPacks = 999;

// update.ini beside the updater: which program to update and the packs to fetch.
struct UpdateDescription {
    QString appName;
    QString version = QStringLiteral("1.0.0.0");
    QString website;
    int packNumber = 1;
    QStringList packUrls; // Pack1 .. PackN, "" where missing

    // The updater's own folder, with its trailing "/".
    QString updaterFolder;
    // The program to start afterwards. The updater sits beside its program or in a folder
    // below it (the FTP client keeps it in "ftp/"): the first of the two folders where the
    // program exists; the updater's own folder when neither holds it yet.
    QString programPath;
    QString programFolder() const;
};

// The description file of the updater in the given folder: "update.ini" or "Update.ini"
// (the programs write the lower-case name). "" when there is none.
QString findDescriptionFile(const QString& updaterFolder);

// Reads the description. Missing keys keep their defaults; texts are cut at 1023 characters.
UpdateDescription readUpdateDescription(const QString& descriptionFile, const QString& updaterFolder);

// "a/b/pack.zip" -> "pack.zip"; a text without "/" is itself.
QString packFileName(const QString& url);

} // namespace update
