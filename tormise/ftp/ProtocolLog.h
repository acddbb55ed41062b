#pragma once

#include <QDate>
#include <QStringList>
#include <QTime>

#include <cstdint>
#include <optional>

// Lines of the protocol log: their flags, how each is written and coloured, and Log.txt.
namespace protocollog {

// Flags of a line; a line may carry several.
constexpr int kInformation = 0x01;
constexpr int kInformationOther = 0x02; // drawn in a colour of its own
constexpr int kError = 0x04;
constexpr int kLeftPane = 0x08;
constexpr int kRightPane = 0x10;
constexpr int kCommand = 0x20;
constexpr int kReply = 0x40;
constexpr int kSessionEvent = 0x80;

// Log.txt is emptied before a save once it has reached this size.
constexpr qint64 kLogFileLimit = 0x500000;

// "[time] [pane label] text", the time as HH:mm:ss.
QString FormatLine(const QTime& time, const QString& paneLabel, const QString& text);

// The text colour of a line (0x00BBGGRR); none keeps the list's own text colour. Later rules
// win: the pane's kind colours, then command black, then session event dark red.
std::optional<std::uint32_t> LineColour(int flags);

enum class [[nodiscard]] SaveResult{Saved, CannotOpen, CannotWrite};

// Appends the lines to the log file, each as " yyyy-MM-dd " + line + CR LF in UTF-16LE. A file
// of kLogFileLimit bytes or more is emptied first; an empty file gets the byte-order mark, an
// existing file's first bytes are never touched. errorText gets the system's words.
SaveResult AppendToLogFile(const QString& path, const QStringList& lines, const QDate& date,
                           QString* errorText = nullptr);

// Creates the log file empty when it does not exist, so it can be opened. False when that fails.
[[nodiscard]] bool EnsureLogFile(const QString& path);

} // namespace protocollog
