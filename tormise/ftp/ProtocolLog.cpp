/*
 * Turns session lines into rows of the protocol log and keeps the log file on disk. FormatLine
 * writes a line as a timestamped, pane-labelled row. LineColour picks the row's text colour from
 * its flag bits, letting later rules override earlier ones. AppendToLogFile writes rows to the
 * UTF-16LE file, emptying it first once it reaches kLogFileLimit. EnsureLogFile only creates the
 * file when it is missing.
 */
#include "tormise/ftp/ProtocolLog.h"

#include "platform/TextFile.h"

#include <QFile>
#include <QFileInfo>

namespace protocollog {

QString FormatLine(const QTime& time, const QString& paneLabel, const QString& text)
{
    // The session's lines end in their own line break; a line of the log is one row.
    qsizetype length = text.size();
    // Drops any run of trailing CR and LF, so "abc\r\n" keeps a length of 3. A text made only of
    // line breaks gives an empty row text.
    while (length > 0 && (text.at(length - 1) == u'\n' || text.at(length - 1) == u'\r'))
        --length;
    // Example: time 09:05:03, label L and text "USER x\r\n" give "[09:05:03] [L] USER x".
    return u'[' + time.toString(QStringLiteral("HH:mm:ss")) + QStringLiteral("] [") + paneLabel
           + QStringLiteral("] ") + text.first(length);
}

std::optional<std::uint32_t> LineColour(int flags)
{
    struct PaneColours {
        int pane;
        std::uint32_t information, informationOther, error, reply;
    };
    static constexpr PaneColours kPanes[] = {
        {kLeftPane, 0x3A78A0, 0x67A0C7, 0x0000FF, 0xFF0000},
        {kRightPane, 0xB83A4E, 0xCC6070, 0x0000FF, 0x008000},
    };
    std::optional<std::uint32_t> colour;
    // Both pane entries are tested, so flags carrying both pane bits end with the right pane's
    // colours. Within a pane, reply wins over error, error over other information, and that over
    // information.
    for (const PaneColours& pane : kPanes) {
        if (!(flags & pane.pane))
            continue;
        if (flags & kInformation)
            colour = pane.information;
        if (flags & kInformationOther)
            colour = pane.informationOther;
        if (flags & kError)
            colour = pane.error;
        if (flags & kReply)
            colour = pane.reply;
    }
    // Command and session-event colours override any pane colour and need no pane bit. Flags with
    // a pane bit but no kind bit return no colour.
    if (flags & kCommand)
        colour = 0x000000;
    if (flags & kSessionEvent)
        colour = 0x000080;
    return colour;
}

SaveResult AppendToLogFile(const QString& path, const QStringList& lines, const QDate& date, QString* errorText)
{
    QFile file(path);
    // ReadWrite creates a missing file and keeps an existing file's contents, which is why the
    // seek below is needed before appending.
    if (!file.open(QIODevice::ReadWrite)) {
        if (errorText)
            *errorText = file.errorString();
        return SaveResult::CannotOpen;
    }
    bool ok = true;
    // If emptying fails, ok stays false: no byte-order mark is added, nothing is written, and the
    // result is CannotWrite.
    if (file.size() >= kLogFileLimit)
        ok = file.resize(0);
    QByteArray bytes;
    // The byte-order mark goes only into a file that is empty now, whether it is new or was just
    // emptied.
    if (ok && file.size() == 0)
        bytes.append("\xFF\xFE", 2);
    const QString dateText = u' ' + date.toString(QStringLiteral("yyyy-MM-dd")) + u' ';
    QString text;
    for (const QString& line : lines)
        text += dateText + line + QStringLiteral("\r\n");
    bytes += platform::encodeUtf16Le(text);
    // A short write counts as a failure; any bytes already written stay in the file.
    ok = ok && file.seek(file.size()) && file.write(bytes) == bytes.size() && file.flush();
    if (!ok) {
        if (errorText)
            *errorText = file.errorString();
        return SaveResult::CannotWrite;
    }
    return SaveResult::Saved;
}

bool EnsureLogFile(const QString& path)
{
    // An existing file is never opened, so its contents are left alone; WriteOnly on a missing
    // path creates it empty.
    if (QFileInfo::exists(path))
        return true;
    QFile file(path);
    return file.open(QIODevice::WriteOnly);
}

} // namespace protocollog
