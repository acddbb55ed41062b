/*
 * Turns script files into transfer-queue entries and lists the script folder. A script is an
 * archived string array of command lines. Each line is split into quoted tokens and its first
 * token picks the command; only Upload and Download lines become QueueEntry values. RunScriptFile
 * reads the whole file, orders the lines by comparing them from their ends, and stops at the first
 * line that fails, keeping the entries made before it. ScriptFilePath and ListScriptFiles both
 * resolve the script folder inside the program folder.
 */
#include "tormise/ftp/ScriptFile.h"

#include "tormise/ftp/FtpFileNames.h"
#include "tormise/ftp/FtpHelpers.h"
#include "tormise/ftp/StringArrayFile.h"

#include "platform/ProgramFolder.h"
#include "platform/SafeFormat.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

const QString kUploadMark = QStringLiteral("----");
const QString kDownloadMark = QStringLiteral("---");
const QString kNoSecondSite = QStringLiteral("another is empty here");

} // namespace

// Splitting on '"' yields both the quoted values and the gaps between them, and trimming drops the
// gaps that hold only spaces: Upload "/a b" "/www" "S" splits into "Upload ", "/a b", " ", "/www",
// " ", "S", "" and gives Upload, /a b, /www, S.
QStringList ScriptLineTokens(const QString& line)
{
    QStringList tokens;
    for (const QString& run : line.split(u'"')) {
        const QString token = run.trimmed();
        if (!token.isEmpty())
            tokens.append(token);
    }
    return tokens;
}

ScriptCommand ScriptLineCommand(const QStringList& tokens)
{
    // With no tokens there is no keyword to match; an unknown keyword also gives Other.
    if (tokens.isEmpty())
        return ScriptCommand::Other;
    const QString& keyword = tokens.first();
    const auto is = [&keyword](const char* name) {
        return keyword.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
    };
    if (is("Upload"))
        return ScriptCommand::Upload;
    if (is("Download"))
        return ScriptCommand::Download;
    if (is("Connect"))
        return ScriptCommand::Connect;
    if (is("Disconnect"))
        return ScriptCommand::Disconnect;
    return ScriptCommand::Other;
}

// Compares UTF-16 code units by value, so case matters. "S" against "a S" matches on 'S' and then
// runs out with j == 2, so "S" sorts first. Equal strings give false, which keeps this a strict
// ordering for std::stable_sort.
bool ScriptLineLessFromEnd(const QString& a, const QString& b)
{
    qsizetype i = a.size();
    qsizetype j = b.size();
    while (i > 0 && j > 0) {
        const char16_t ca = a[--i].unicode();
        const char16_t cb = b[--j].unicode();
        if (ca != cb)
            return ca < cb;
    }
    return i == 0 && j > 0; // a proper suffix comes first
}

QStringList OrderScriptLines(QStringList lines)
{
    // Stable, so lines that compare equal keep their order in the file.
    std::stable_sort(lines.begin(), lines.end(), ScriptLineLessFromEnd);
    return lines;
}

ScriptLineResult ScriptLineEntry(const QString& line)
{
    const QStringList tokens = ScriptLineTokens(line);
    if (tokens.isEmpty())
        return {false, std::nullopt, PendingText(TextKey("SCRIPT_LINE_EMPTY"))};
    const ScriptCommand command = ScriptLineCommand(tokens);
    // Connect, Disconnect and any other keyword give the default result: valid, with no entry.
    if (command != ScriptCommand::Upload && command != ScriptCommand::Download)
        return {};
    // The tokens are keyword, source, destination and site; any tokens past the fourth are
    // ignored.
    if (tokens.size() < 4)
        return {false, std::nullopt, PendingText(TextKey("SCRIPT_LINE_NO_VALUE"), {line})};

    QueueEntry entry;
    entry.source = tokens[1];
    entry.destination = tokens[2];
    if (command == ScriptCommand::Upload) {
        // The line names the remote folder; the upload needs the file (or folder) made there.
        QString folder = tokens[2];
        // Trailing slashes go from both ends of the join. "/home/me/dir/" into "/www/" gives
        // "/www/dir". A local name with no '/' has lastIndexOf == -1, so mid(0) keeps the whole
        // name.
        while (folder.endsWith(u'/'))
            folder.chop(1);
        QString local = tokens[1];
        while (local.size() > 1 && local.endsWith(u'/'))
            local.chop(1);
        entry.destination = folder + u'/' + local.mid(local.lastIndexOf(u'/') + 1);
    }
    entry.site = tokens[3];
    entry.secondSite = kNoSecondSite;
    if (command == ScriptCommand::Upload) {
        // The size column holds a fixed mark for each direction. An upload's remark names the
        // site, and a download's remark names the local destination.
        entry.sizeText = kUploadMark;
        entry.remark = platform::safeFormat(QStringLiteral("upload to %s"), {tokens[3]});
        entry.flags = QueueEntry::kUploadFlags;
    } else {
        entry.sizeText = kDownloadMark;
        entry.remark = platform::safeFormat(QStringLiteral("download to %s"), {tokens[2]});
        entry.flags = QueueEntry::kDownloadFlags;
    }
    // '?' ends a field of the stored entry; a value holding one would shift the rest.
    if (!entry.isWritable())
        return {false, std::nullopt, PendingText(TextKey("SCRIPT_LINE_QUESTION_MARK"), {line})};
    return {true, entry, {}};
}

ScriptRun RunScriptFile(const QString& path)
{
    ScriptRun run;
    // Anything that is not a regular file, a folder included, counts as missing. This message is
    // fixed text, not a language key.
    if (!QFileInfo(path).isFile()) {
        run.status = ScriptRun::Status::Missing;
        run.message = PendingText::fixed(platform::safeFormat(QStringLiteral("Script file %s do not exist!"), {path}));
        return run;
    }
    QStringList lines;
    // Any read result other than Ok, including CannotRead, is reported as Damaged.
    if (ReadStringArrayFile(path, lines) != StringArrayFileResult::Ok) {
        run.status = ScriptRun::Status::Damaged;
        run.message = PendingText(TextKey("SCRIPT_FILE_UNREADABLE"), {path});
        return run;
    }
    // Lines run in the sorted order, not the file's order.
    for (const QString& line : OrderScriptLines(lines)) {
        ScriptLineResult result = ScriptLineEntry(line);
        if (!result.valid) {
            run.status = ScriptRun::Status::InvalidLine;
            run.message = result.error;
            return run;
        }
        if (result.entry)
            run.entries.append(*result.entry);
    }
    return run;
}

bool WriteScriptFile(const QString& path, const QStringList& lines)
{
    // True only on Ok; the script folder is created when it does not exist.
    return WriteStringArrayFile(path, lines) == StringArrayFileResult::Ok;
}

QString ScriptFilePath(const QString& name)
{
    // Rejecting ".", "..", every '/' and NUL keeps the result a direct child of the script folder.
    if (name.isEmpty() || name == u"." || name == u".." || name.contains(u'/') || name.contains(QChar(0)))
        return {};
    return platform::resolveInProgramFolder(ftpfiles::kScriptFolder) + u'/' + name;
}

QList<ScriptFileRow> ListScriptFiles()
{
    const QDir folder(platform::resolveInProgramFolder(ftpfiles::kScriptFolder));
    QList<ScriptFileRow> rows;
    for (const QFileInfo& info : folder.entryInfoList(QDir::Files | QDir::Hidden, QDir::Name)) {
        ScriptFileRow row;
        row.name = info.fileName();
        FormatFileSize(row.sizeText, std::uint64_t(info.size()));
        row.timeText = info.lastModified().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        // Prepending reverses the name order, so "a" then "b" are listed as b, a. Hidden files are
        // included and folders are not.
        rows.prepend(row);
    }
    return rows;
}
