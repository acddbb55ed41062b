#pragma once

#include "tormise/ftp/LanguageManager.h"
#include "tormise/ftp/QueueEntry.h"

#include <QList>
#include <QString>
#include <QStringList>

// Script files: each element of the archived string array is one command line such as
//   Upload "/home/me/a.txt" "/www" "My site"
//   Download "/www/a.txt" "/home/me/a.txt" "My site"

// The runs of text between double quotes, trimmed; runs that trim to nothing are dropped.
// Token 0 is the keyword.
QStringList ScriptLineTokens(const QString& line);

enum class ScriptCommand { Upload,
                           Download,
                           Connect,
                           Disconnect,
                           Other };
// The keyword's command, compared without case.
ScriptCommand ScriptLineCommand(const QStringList& tokens);

// The line order of a run: lines compared from their last character towards their first,
// so lines that end with the same site name come together.
bool ScriptLineLessFromEnd(const QString& a, const QString& b);
QStringList OrderScriptLines(QStringList lines);

// The queue entry of an Upload or Download line. Fails (with the reason) on a line with
// no token, an Upload or Download with fewer than four tokens, or a value holding '?'.
// A line of any other keyword gives no entry and no error.
struct ScriptLineResult {
    bool valid = true;
    std::optional<QueueEntry> entry;
    PendingText error;
};
[[nodiscard]] ScriptLineResult ScriptLineEntry(const QString& line);

struct ScriptRun {
    enum class Status { Ran,
                        Missing,
                        Damaged,
                        InvalidLine };
    Status status = Status::Ran;
    // In the order they go to the queue; on InvalidLine the entries of the lines before it.
    QList<QueueEntry> entries;
    // The log line for anything but Ran.
    PendingText message;
};

// Reads the script whole and turns its Upload and Download lines into queue entries.
[[nodiscard]] ScriptRun RunScriptFile(const QString& path);

// A script of the script folder by its name; "" for a name that would leave the folder.
QString ScriptFilePath(const QString& name);

// One row of the script list.
struct ScriptFileRow {
    QString name;
    QString sizeText; // FormatFileSize
    QString timeText; // last write, local time, "yyyy-MM-dd HH:mm:ss"
};
// The files of the script folder (no folders), in the order the list shows them: the
// enumeration (by name) reversed.
QList<ScriptFileRow> ListScriptFiles();

// A new script holds no lines.
[[nodiscard]] bool WriteScriptFile(const QString& path, const QStringList& lines);
