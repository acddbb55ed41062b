/*
 * Tests the platform INI functions against real files in temporary folders. Reading covers UTF-8
 * and UTF-16 text, value limits, missing entries and odd lines. Writing covers in-place edits that
 * keep comments, order, encoding and line ends, and refused names or values. Further tests cover
 * changes made on disk behind a cache and writers on several threads. Each fixture is written as
 * raw bytes through writeBytes, and written files are compared byte for byte through readBytes,
 * not through the parser.
 */
#include "platform/IniFile.h"
#include "platform/TextFile.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace platform;

namespace {

// Overwrites any file of that name, which tests use to change a file behind the cache.
QString writeBytes(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
}

QByteArray readBytes(const QString& path)
{
    QByteArray b;
    // A failed read counts as a test failure and yields empty bytes.
    EXPECT_TRUE(readWholeFile(path, &b));
    return b;
}

} // namespace

TEST(IniFile, ReadsUtf16LanguageFileWithNonLatinText)
{
    QTemporaryDir dir;
    const QString text = QStringLiteral("[General Setting]\r\nLanguage_Name=日本語\r\nImage_index=3\r\n"
                                        "[ALL]\r\nIDC_MAIN_NEXT = 次へ \r\nMESSAGE_1=\"Привет, мир\"\r\n");
    const QString path = writeBytes(dir, "Japanese.ini", encodeUtf16LeWithBom(text));
    // Section and key match regardless of case, and the spaces around the value are trimmed.
    EXPECT_EQ(iniReadString(path, "all", "idc_main_next"), QStringLiteral("次へ"));
    // Surrounding double quotes are removed from the value.
    EXPECT_EQ(iniReadString(path, "ALL", "MESSAGE_1"), QStringLiteral("Привет, мир"));
    EXPECT_EQ(iniReadString(path, "General Setting", "Language_Name"), QStringLiteral("日本語"));
    EXPECT_EQ(iniReadInt(path, "General Setting", "Image_index"), 3);
}

TEST(IniFile, ReadsUtf8WithAndWithoutMark)
{
    QTemporaryDir dir;
    // Both rounds reuse one path, with iniForget called before each read; << mark.size() labels a
    // failure with 0 or 3.
    for (const QByteArray& mark : {QByteArray(), QByteArray("\xEF\xBB\xBF")}) {
        const QString path = writeBytes(dir, "u.ini", mark + QStringLiteral("[S]\nk=ünïcode\n").toUtf8());
        iniForget(path);
        EXPECT_EQ(iniReadString(path, "S", "K"), QStringLiteral("ünïcode")) << mark.size();
    }
}

TEST(IniFile, MissingValuesAndLongValues)
{
    QTemporaryDir dir;
    const QString path = writeBytes(dir, "a.ini", "[S]\nlong=" + QByteArray(1500, 'x') + "\nempty=\nnum=12abc\nneg=-7\nword=abc\n");
    // Long values are cut, not refused: 1500 characters written, 1023 read.
    EXPECT_EQ(iniReadString(path, "S", "long").size(), 1023);
    EXPECT_EQ(iniReadString(path, "S", "missing"), QString());
    EXPECT_EQ(iniReadString(path, "Nope", "long"), QString());
    EXPECT_EQ(iniReadString(dir.filePath("none.ini"), "S", "long"), QString());
    // Integer reads give -1 alike for a missing key, a missing file and an empty value.
    EXPECT_EQ(iniReadInt(path, "S", "missing"), -1);
    EXPECT_EQ(iniReadInt(dir.filePath("none.ini"), "S", "x"), -1);
    EXPECT_EQ(iniReadInt(path, "S", "empty"), -1); // an empty value reads as a missing one
    // Leading sign and digits are parsed: "12abc" gives 12; text with no digits gives 0, not -1.
    EXPECT_EQ(iniReadInt(path, "S", "num"), 12);
    EXPECT_EQ(iniReadInt(path, "S", "neg"), -7);
    EXPECT_EQ(iniReadInt(path, "S", "word"), 0);
}

TEST(IniFile, WriteEditsInPlaceAndKeepsEverythingElse)
{
    QTemporaryDir dir;
    const QByteArray original = "; settings of the program\r\n[System Setting]\r\n; a comment\r\n"
                                "Current_Language=English\r\nIs_Auto_Update=1\r\n\r\n[Other]\r\nkey=v\r\n";
    const QString path = writeBytes(dir, "Settings.ini", original);
    // A lower-case section and an upper-case key still find the entry; only its line changes,
    // taking the given key spelling, and every other byte, comments and CRLF included, stays.
    ASSERT_TRUE(iniWriteString(path, "system setting", "CURRENT_LANGUAGE", "Deutsch"));
    EXPECT_EQ(readBytes(path), QByteArray("; settings of the program\r\n[System Setting]\r\n; a comment\r\n"
                                          "CURRENT_LANGUAGE=Deutsch\r\nIs_Auto_Update=1\r\n\r\n[Other]\r\nkey=v\r\n"));
    // A new key goes after its section's last key, before the blank line; a new section is
    // appended at the end of the file.
    ASSERT_TRUE(iniWriteInt(path, "System Setting", "New_Key", 5));
    ASSERT_TRUE(iniWriteString(path, "Fresh", "a", "b"));
    EXPECT_EQ(readBytes(path), QByteArray("; settings of the program\r\n[System Setting]\r\n; a comment\r\n"
                                          "CURRENT_LANGUAGE=Deutsch\r\nIs_Auto_Update=1\r\nNew_Key=5\r\n\r\n"
                                          "[Other]\r\nkey=v\r\n[Fresh]\r\na=b\r\n"));
    EXPECT_EQ(iniReadInt(path, "System Setting", "new_key"), 5);
    EXPECT_EQ(iniReadString(path, "System Setting", "Current_Language"), QStringLiteral("Deutsch"));
}

TEST(IniFile, WriteKeepsUtf16EncodingAndCreatesUtf8Files)
{
    QTemporaryDir dir;
    const QString path = writeBytes(dir, "l.ini", encodeUtf16LeWithBom(QStringLiteral("[ALL]\r\nA=α\r\n")));
    ASSERT_TRUE(iniWriteString(path, "ALL", "B", QStringLiteral("β")));
    // A file with a UTF-16 little-endian mark is written back in that encoding.
    EXPECT_EQ(readBytes(path), encodeUtf16LeWithBom(QStringLiteral("[ALL]\r\nA=α\r\nB=β\r\n")));

    const QString fresh = dir.filePath("new.ini");
    ASSERT_TRUE(iniWriteString(fresh, "S", "k", QStringLiteral("ü")));
    // A file that did not exist is created as UTF-8 without a mark, with CRLF line ends.
    EXPECT_EQ(readBytes(fresh), QByteArray("[S]\r\nk=\xC3\xBC\r\n"));
}

TEST(IniFile, RefusesLineBreaksThatWouldBreakTheFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("x.ini");
    // A line break in a value, "]" in a section or "=" in a key would change how the file parses,
    // so each is refused, and a refused write creates no file.
    EXPECT_FALSE(iniWriteString(path, "S", "k", "a\r\n[Evil]\r\nx=1"));
    EXPECT_FALSE(iniWriteString(path, "S]", "k", "v"));
    EXPECT_FALSE(iniWriteString(path, "S", "k=j", "v"));
    EXPECT_FALSE(QFile::exists(path));
    // A write into a folder that does not exist fails.
    EXPECT_FALSE(iniWriteString(dir.filePath("no/such/folder.ini"), "S", "k", "v"));
}

TEST(IniFile, SeesChangesMadeBehindItsCache)
{
    QTemporaryDir dir;
    const QString path = writeBytes(dir, "c.ini", "[S]\nk=one\n");
    EXPECT_EQ(iniReadString(path, "S", "k"), QStringLiteral("one"));
    // The new content has a different size, so the change shows in the size alone.
    writeBytes(dir, "c.ini", "[S]\nk=three\n");
    EXPECT_EQ(iniReadString(path, "S", "k"), QStringLiteral("three"));
}

TEST(IniFile, OddLinesReadAsThePrivateProfileFunctionsReadThem)
{
    struct Case {
        const char* text;
        const char* section;
        const char* key;
        const char* expected;
    };
    const Case cases[] = {
        {"k=before\n[S]\nk=in\n", "S", "k", "in"}, // a key before any section belongs to none
        {"[S]\na=1\n[Broken\nb=2\n", "S", "b", "2"}, // no "]": no new section
        {"[S]\na=1\n[Broken\nb=2\n", "Broken", "b", ""},
        {"[S]\n  spaced key  =  v  \n", "S", "SPACED KEY", "v"},
        {"[S]\nurl=http://h/?a=b&c=d\n", "S", "url", "http://h/?a=b&c=d"},
        {"[S]\ra=1\rb=2\r", "S", "b", "2"}, // CR-only line ends
        {"[S]\na=1\n[S]\na=2\n", "S", "a", "1"}, // the first occurrence wins
    };
    QTemporaryDir dir;
    int n = 0;
    for (const Case& c : cases) {
        // Each case gets its own file, 0.ini to 6.ini, so no case reads another's cached text.
        const QString path = writeBytes(dir, QString::number(n++) + ".ini", c.text);
        // An expected "" is an empty QString, which compares equal to the null one a missing key
        // gives.
        EXPECT_EQ(iniReadString(path, c.section, c.key), QString::fromUtf8(c.expected)) << c.text;
    }
    EXPECT_EQ(iniReadString(dir.path(), "S", "k"), QString()); // a folder is no file
    EXPECT_FALSE(iniWriteString(dir.path(), "S", "k", "v"));
}

TEST(IniFile, WriteKeepsCrOnlyLineEndsAndBigEndianFiles)
{
    QTemporaryDir dir;
    const QString cr = writeBytes(dir, "cr.ini", "[S]\ra=1\rb=2\r");
    ASSERT_TRUE(iniWriteString(cr, "S", "a", "9"));
    // Lone CR line ends are kept on a rewrite.
    EXPECT_EQ(readBytes(cr), QByteArray("[S]\ra=9\rb=2\r"));

    QByteArray be("\xFE\xFF");
    // Each code unit is written high byte first after the FE FF mark.
    for (QChar c : QStringLiteral("[S]\r\na=\u03B1\r\n"))
        be.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xFF));
    const QString path = writeBytes(dir, "be.ini", be);
    // The write must keep the big-endian encoding, and the untouched value must still read back.
    ASSERT_TRUE(iniWriteString(path, "S", "b", QStringLiteral("\u03B2")));
    QByteArray expectedBytes("\xFE\xFF");
    for (QChar c : QStringLiteral("[S]\r\na=\u03B1\r\nb=\u03B2\r\n"))
        expectedBytes.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xFF));
    EXPECT_EQ(readBytes(path), expectedBytes);
    EXPECT_EQ(iniReadString(path, "S", "a"), QStringLiteral("\u03B1"));
}

TEST(IniFile, SameSizeRewriteWithinTheClockTickIsSeen)
{
    QTemporaryDir dir;
    const QString path = writeBytes(dir, "t.ini", "[S]\nk=one\n");
    QFile file(path);
    const QDateTime stamp = QFileInfo(path).lastModified();
    EXPECT_EQ(iniReadString(path, "S", "k"), QStringLiteral("one"));
    writeBytes(dir, "t.ini", "[S]\nk=two\n");
    // Opened because setting a file time needs an open file.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // "one" and "two" have the same length, and the old time is put back, so the read passes only
    // if the cache checks more than size and time.
    ASSERT_TRUE(file.setFileTime(stamp, QFileDevice::FileModificationTime)); // same size, same time
    file.close();
    EXPECT_EQ(iniReadString(path, "S", "k"), QStringLiteral("two"));
}

TEST(IniFile, WritersOnSeveralThreadsLoseNoKey)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("shared.ini");
    std::vector<std::thread> writers;
    // Four threads write 20 distinct keys each to one new file; all 80 must survive, so no write
    // may drop another's keys.
    for (int t = 0; t < 4; ++t)
        writers.emplace_back([&, t] {
            for (int i = 0; i < 20; ++i)
                EXPECT_TRUE(iniWriteInt(path, "S", QStringLiteral("k%1_%2").arg(t).arg(i), i));
        });
    for (auto& w : writers)
        w.join();
    EXPECT_EQ(iniSectionKeys(path, "S").size(), 80);
    // k3_19 is the last key of the last thread, written with the loop index 19.
    EXPECT_EQ(iniReadInt(path, "S", "k3_19"), 19);
}
