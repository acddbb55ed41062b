#pragma once

#include "tormise/ftp/FtpHelpers.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

namespace tormise {

// What a row of the local pane shows, kept as fields: a name may hold any character.
struct LocalRow {
    enum class Icon { Parent,
                      Folder,
                      File,
                      Volume, // a fixed disk
                      Removable, // a medium that can be taken out
                      Optical, // a disc
                      Desktop };
    // Kind of a row: folders and the parent row are 1, files 0.
    static constexpr int kFile = 0;
    static constexpr int kFolder = 1;

    QString name;
    QString sizeText;
    QString typeText;
    QString timeText;
    int kind = kFile;
    Icon icon = Icon::File;
    qint64 bytes = 0; // a file's size; 0 for folders and volumes
};

// An item of the folder combo: level 0 stands at the left, level 1 below the computer.
struct LocalComboItem {
    QString text;
    int level = 0;
    QString path; // "" for the computer itself
    LocalRow::Icon icon = LocalRow::Icon::Folder;
};

// What a mounted file system is on.
enum class VolumeKind { Fixed,
                        Removable,
                        Optical };

// The local pane's folders. The top of the tree is the computer, whose rows are the mounted
// file systems (disks, removable media, discs) with their free and total space; below it the
// real folders, read as `ls -l` reads them: one read of the folder and one stat per entry. The
// rows of the current folder start with the parent row, then the items by name without case.
// GUI-free: the window copies what it shows.
class LocalFileHelper {
public:
    // What opening an item came to.
    enum OpenResult : int { kNothing = 0,
                            kOpenedFolder = 1,
                            kFileOrTop = 3 };

    static constexpr char kParentName[] = "Parent Directory";

    struct Hooks {
        // After every change of folder: true when the computer is shown.
        std::function<void(bool atComputer)> folderChanged;
        // A log line (text, flags) of the pane.
        std::function<void(const QString& text, int flags)> log;
    };

    // computerName: the computer's text in the combo and the path box.
    explicit LocalFileHelper(QString computerName, Hooks hooks = {});

    const QList<LocalRow>& rows() const { return m_rows; }
    // "" at the computer.
    const QString& currentPath() const { return m_current; }
    bool isAtComputer() const { return m_current.isEmpty(); }
    const QString& computerName() const { return m_computerName; }
    // The computer's text in another language; the combo's items are asked for again.
    void SetComputerName(const QString& name) { m_computerName = name; }
    // The words of the rows' type column, in the window's language: a folder's type, a file's
    // with "%s" for its ending in capitals, and a file's without an ending. Rows filled from
    // now on take them.
    struct TypeTexts {
        QString folder;
        QString fileWithEnding;
        QString file;
        bool operator==(const TypeTexts&) const = default;
    };
    void SetTypeTexts(TypeTexts texts) { m_typeTexts = std::move(texts); }
    const TypeTexts& typeTexts() const { return m_typeTexts; }

    // The desktop's places: the home folder, the person's desktop folder when there is one,
    // the computer and below it each file system.
    QList<LocalComboItem> fillComboItems();
    // Only the parent row.
    void resetRows();
    // A combo text or an existing folder becomes the current folder; false (and nothing
    // changed) for anything else.
    bool openPath(const QString& path);
    // Goes up, or into the named row's folder. A file gives kFileOrTop; so does going up from
    // the computer.
    OpenResult openItem(const QString& name, bool goUp);
    // Reads the current folder again; kFileOrTop at the computer, which is not re-read.
    OpenResult refresh();
    // Renames within the current folder. A missing old name logs, an existing new name is
    // refused with a message, and a new name that is no plain name (a separator, "." or "..")
    // is refused.
    [[nodiscard]] bool rename(const QString& oldName, const QString& newName);
    // Moves the items into an existing folder, then reads the current folder again.
    [[nodiscard]] bool moveFiles(const QString& targetFolder, const QStringList& paths,
                                 const LocalFileOperationHost* host = nullptr);
    // The full path of a row's item; "" for a name the folder does not hold.
    QString pathOf(const QString& name) const;

    // Size and time texts of a file or folder; the size is in KB below 1024 KB, in MB below
    // 1024 MB, else in GB. A folder's size is blank.
    static void sizeAndTimeText(const QString& path, bool isFolder, QString& size, QString& time);
    // Free and total space of the file system at rootPath in GB; false when unknown.
    static bool freeSpaceText(const QString& rootPath, QString& freeText, QString& totalText);
    static QString sizeText(qint64 bytes);
    // What the file system of the block device, mounted at rootPath, is on: a disc by its
    // file system or device, a removable medium by the kernel's flag of its disk (under
    // sysBlock) or by where the desktop mounts media, else a fixed disk.
    static VolumeKind volumeKind(const QString& device, const QString& fileSystem, const QString& rootPath,
                                 const QString& sysBlock = QStringLiteral("/sys/class/block"));

    // What a typed path that leads nowhere resolves to.
    static constexpr char kUnresolvedMark[] = "kvbt&&nd";
    // The nearest existing folder of a typed absolute path (its first 260 characters): the
    // path itself, else the path cut at its last separator, again and again; the mark for an
    // empty text, a bare name or a relative path.
    static QString resolveTypedPath(const QString& text);

private:
    void fillRows();
    void fillComputerRows();
    void setCurrent(const QString& path);

    QString m_computerName;
    TypeTexts m_typeTexts;
    Hooks m_hooks;
    QList<LocalRow> m_rows;
    mutable QSet<QString> m_names; // the rows' names but the parent row's, for pathOf
    mutable bool m_namesListed = false;
    QHash<QString, QString> m_comboPaths; // combo text -> path ("" the computer)
    QString m_current;
};

} // namespace tormise
