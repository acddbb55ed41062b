#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace update {

// The staging folder inside the program folder; nothing of a pack may be installed under it.
inline const QString kStagingFolder = QStringLiteral(".update-staging");

// Installs one pack's files into the program folder whole or not at all, and stays so when the
// process is killed at any moment: every change to the program folder is one rename, so each
// file there is always whole, and recover() at the next start puts back every old file of an
// install that was cut off.
//
// Everything transient lives in the staging folder, on the program folder's file system:
//   download   the pack as it arrives
//   files/     the pack's files, laid out as they go into the program folder
//   backup/    each file about to be replaced, linked (or copied) there first
//   plan       written before the first file moves, removed after the last: what was there
//              before. While it exists an install is under way and can be rolled back.
class PackInstaller {
public:
    // The folder must be absolute.
    explicit PackInstaller(const QString& programFolder);

    // Rolls back an install an earlier run left half done, then removes its staging folder
    // and the extraction layer's temporary files in the program folder.
    [[nodiscard]] bool recover();
    // An empty staging folder with an empty files folder, after recover().
    [[nodiscard]] bool prepare();
    // Removes the staging folder. Before install() nothing in the program folder changes.
    void discard();

    // Whether a path below the program folder may come from a pack: the staging folder is
    // the updater's own.
    [[nodiscard]] static bool mayInstall(const QStringList& pathParts);

    QString downloadPath() const;
    QString filesFolder() const;

    // A copy of a file of the program folder under another name beside it, made whole before
    // it takes that name; true when there is no such file to copy.
    [[nodiscard]] bool backUp(const QString& fileName, const QString& backupName);

    // Moves everything under the files folder into the program folder, creating folders as
    // needed. A replaced file keeps its permissions, plus the execute bits the new one has.
    // Checks every file first; any failure puts everything back. The staging folder is gone
    // afterwards either way.
    [[nodiscard]] bool install();

    // Called after each change on disk; tests look at the folder there, as a process killed
    // at that moment would leave it.
    void setStepObserver(std::function<void()> observer) { m_step = std::move(observer); }

private:
    struct PlannedFile {
        QString path; // relative to both the files folder and the program folder
        bool existed = false;
    };
    struct Plan {
        QStringList newFolders; // parents first
        QList<PlannedFile> files;
    };

    [[nodiscard]] bool makePlan(Plan* plan) const;
    [[nodiscard]] bool writePlan(const Plan& plan);
    [[nodiscard]] bool readPlan(Plan* plan) const;
    [[nodiscard]] bool moveInto(const PlannedFile& file);
    [[nodiscard]] bool rollBack(const Plan& plan);
    [[nodiscard]] bool keepBackup(const QString& relative);
    void removeStaging();
    void step() const;

    QString m_folder; // with its trailing "/"
    QString m_staging; // likewise
    std::function<void()> m_step;
};

} // namespace update
