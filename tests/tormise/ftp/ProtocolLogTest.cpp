/*
 * Tests the protocol log helpers. FormatLine builds "[hh:mm:ss] [pane] text" and drops the
 * trailing line break. LineColour picks a colour from the pane and kind flags, or none.
 * AppendToLogFile writes UTF-16LE lines, each prefixed by a space and the date. EnsureLogFile
 * creates a missing file empty. The save tests read the file back byte by byte, so the byte-order
 * mark, the CRLF endings and the size limit are all checked exactly.
 */
#include "tormise/ftp/ProtocolLog.h"

#include "platform/TextFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace protocollog;

namespace {

QByteArray utf16(const QString& text)
{
    return platform::encodeUtf16Le(text);
}

QByteArray bytesOf(const QString& path)
{
    QByteArray bytes;
    EXPECT_TRUE(platform::readWholeFile(path, &bytes));
    return bytes;
}

// The two-byte UTF-16LE byte-order mark, which AppendToLogFile writes only at the start of an
// empty file; the save tests compare raw bytes against it.
const QByteArray kMark("\xFF\xFE", 2);

} // namespace

TEST(ProtocolLog, LineFormat)
{
    EXPECT_EQ(FormatLine(QTime(9, 5, 7), "Left", "220 ready"), "[09:05:07] [Left] 220 ready");
    EXPECT_EQ(FormatLine(QTime(23, 59, 0), "", "no pane"), "[23:59:00] [] no pane");
    // Both "\r\n" and "\n" endings are stripped, so each server reply or sent command stays on one
    // log line.
    EXPECT_EQ(FormatLine(QTime(9, 5, 7), "Right", "230 Login successful.\r\n"), "[09:05:07] [Right] 230 Login successful.");
    EXPECT_EQ(FormatLine(QTime(9, 5, 7), "Right", "PASS *******\n"), "[09:05:07] [Right] PASS *******");
}

TEST(ProtocolLog, ColourByFlags)
{
    // nullopt means LineColour gives no colour of its own. A session event outranks every other
    // flag, a command outranks a reply, and a reply outranks an error.
    const std::pair<int, std::optional<std::uint32_t>> cases[] = {
        {kLeftPane | kInformation, 0x3A78A0},
        {kLeftPane | kInformationOther, 0x67A0C7},
        {kLeftPane | kError, 0x0000FF},
        {kLeftPane | kReply, 0xFF0000},
        {kLeftPane | kError | kReply, 0xFF0000}, // a later rule wins
        {kRightPane | kInformation, 0xB83A4E},
        {kRightPane | kInformationOther, 0xCC6070},
        {kRightPane | kError, 0x0000FF},
        {kRightPane | kReply, 0x008000},
        {kLeftPane | kCommand, 0x000000},
        {kRightPane | kReply | kCommand, 0x000000},
        {kSessionEvent, 0x000080},
        {kSessionEvent | kLeftPane | kError | kCommand, 0x000080},
        {kError, std::nullopt}, // no pane: the list's own colour
        {kLeftPane, std::nullopt},
        {0, std::nullopt},
    };
    for (const auto& [flags, colour] : cases)
        EXPECT_EQ(LineColour(flags), colour) << "flags 0x" << std::hex << flags;
}

TEST(ProtocolLog, SavingAppendsDatedLinesAndMarksOnlyAnEmptyFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Log.txt");
    const QDate date(2024, 3, 9);

    ASSERT_EQ(AppendToLogFile(path, {"[10:00:00] [Left] a", "b"}, date), SaveResult::Saved);
    const QByteArray once = kMark + utf16(" 2024-03-09 [10:00:00] [Left] a\r\n 2024-03-09 b\r\n");
    EXPECT_EQ(bytesOf(path), once);
    // Saving again appends the same lines again, without a second mark.
    ASSERT_EQ(AppendToLogFile(path, {"[10:00:00] [Left] a", "b"}, date), SaveResult::Saved);
    // once.mid(2) is the same bytes without the two-byte mark, so the second save adds only the
    // lines.
    EXPECT_EQ(bytesOf(path), once + once.mid(2));

    // A file someone else began keeps its first bytes.
    ASSERT_TRUE(platform::writeFileAtomically(path, "plain text\n"));
    ASSERT_EQ(AppendToLogFile(path, {"c"}, date), SaveResult::Saved);
    // The foreign text is not UTF-16, yet the appended line is still UTF-16LE, and no mark is
    // added because the file was not empty.
    EXPECT_EQ(bytesOf(path), QByteArray("plain text\n") + utf16(" 2024-03-09 c\r\n"));

    EXPECT_EQ(AppendToLogFile(dir.filePath("no/such/Log.txt"), {"c"}, date), SaveResult::CannotOpen);
}

TEST(ProtocolLog, FileOfFiveMebibytesIsEmptiedBeforeTheSave)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Log.txt");
    const QByteArray line = utf16(" 2024-03-09 x\r\n");
    // Sizes one below, at and beyond kLogFileLimit. Each starting file is the mark plus size-2
    // filler bytes, so it is exactly size bytes. Below the limit the line is appended; at or above
    // it the file is emptied and restarted with the mark.
    for (const qint64 size : {kLogFileLimit - 1, kLogFileLimit, kLogFileLimit + 7}) {
        SCOPED_TRACE(size);
        ASSERT_TRUE(platform::writeFileAtomically(path, kMark + QByteArray(size - 2, 'a')));
        ASSERT_EQ(AppendToLogFile(path, {"x"}, QDate(2024, 3, 9)), SaveResult::Saved);
        if (size < kLogFileLimit)
            EXPECT_EQ(QFile(path).size(), size + line.size());
        else
            EXPECT_EQ(bytesOf(path), kMark + line);
    }
}

TEST(ProtocolLog, OpeningCreatesAMissingFileEmpty)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Log.txt");
    ASSERT_TRUE(EnsureLogFile(path));
    EXPECT_EQ(QFile(path).size(), 0);
    // Rewriting the file as "kept" and ensuring it again shows that an existing file is left
    // untouched.
    ASSERT_TRUE(platform::writeFileAtomically(path, "kept"));
    ASSERT_TRUE(EnsureLogFile(path));
    EXPECT_EQ(bytesOf(path), "kept");
    EXPECT_FALSE(EnsureLogFile(dir.filePath("no/such/Log.txt")));
}
