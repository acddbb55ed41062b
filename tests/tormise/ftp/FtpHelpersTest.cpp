/*
 * Tests the FTP helper functions on their own, with no server involved. The first tests check
 * string work: splitting fields at '?', formatting and parsing file sizes, and reading ini values.
 * Ini lookups resolve relative names against a program-folder override pointed at a temporary
 * directory. The last tests build real folder trees to check copying and moving local files,
 * including the refusals.
 */
#include "tormise/ftp/FtpHelpers.h"

#include "platform/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(FtpHelpers, SplitFields)
{
    struct Case {
        QString text;
        QStringList expected;
    };
    const Case cases[] = {
        {"", {}},
        {"a??b?", {"a", "", "b"}},
        {"a?b", {"a", "b"}},
        {"abc", {"abc"}},
        {"?", {""}},
        {"f ?12 KB ?File ?2026 ?", {"f ", "12 KB ", "File ", "2026 "}},
    };
    for (const Case& c : cases) {
        // Starting with a stale entry shows that SplitFields replaces the list rather than
        // appending to it.
        QStringList out{"stale"};
        SplitFields(c.text, out);
        EXPECT_EQ(out, c.expected) << c.text.toStdString();
    }
}

TEST(FtpHelpers, FileSizesIn64Bits)
{
    struct Case {
        std::uint64_t bytes;
        const char* text;
    };
    // Sizes below 1024 print as whole bytes, and from 1024 up with two decimals. GB is the largest
    // unit, so 20 << 40 bytes shows as 20480.00 GB.
    const Case cases[] = {
        {0, "0 BYTE"},
        {1023, "1023 BYTE"},
        {1024, "1.00 KB"},
        {1048576, "1.00 MB"},
        {5368709120ull, "5.00 GB"},
        {1536, "1.50 KB"},
        {20ull << 40, "20480.00 GB"},
    };
    for (const Case& c : cases) {
        QString out;
        FormatFileSize(out, c.bytes);
        EXPECT_EQ(out, QString::fromLatin1(c.text));
    }
    struct Parse {
        const char* text;
        std::uint64_t expected;
    };
    // Units are read in any case and may carry decimals, so "2.5 kb" is 2.5 × 1024 = 2560. Text
    // with no number yields 0, and a bare number counts as bytes.
    const Parse parses[] = {
        {"", 0},
        {"1.50 MB", 1572864},
        {"512 BYTE", 512},
        {"2.5 kb", 2560},
        {"5.00 GB", 5368709120ull},
        {"abc", 0},
        {"7", 7},
    };
    for (const Parse& p : parses)
        EXPECT_EQ(ParseFileSize(QString::fromLatin1(p.text)), p.expected) << p.text;
}

TEST(FtpHelpers, IniValuesAndLists)
{
    QTemporaryDir dir;
    // A relative ini name is resolved in the program folder, so the override points it at the
    // temporary directory; it is cleared again before the test ends.
    platform::setProgramFolderOverride(dir.path());
    QFile f(dir.filePath("s.ini"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[S]\nlong=" + QByteArray(300, 'z') + "\nk=v\n");
    f.close();
    QString out;
    ReadIniValue("long", out, "s.ini", "S");
    // The 300-character value comes back cut to 259 characters.
    EXPECT_EQ(out.size(), 259);
    ReadIniValue("k", out, dir.filePath("s.ini"), "S");
    EXPECT_EQ(out, "v");
    // A missing key empties the output instead of keeping the earlier "v".
    ReadIniValue("missing", out, "s.ini", "S");
    EXPECT_EQ(out, "");
    EXPECT_EQ(GetAppFolder(), dir.path());
    platform::setProgramFolderOverride(QString());

    // Matching ignores case and yields the index of the match; an empty list yields 0.
    EXPECT_EQ(FindInStringArray("README.txt", {"a", "readme.TXT"}), 1);
    EXPECT_EQ(FindInStringArray("x", {}), 0);
}

TEST(FtpHelpers, CopyMoveAndFolders)
{
    QTemporaryDir dir;
    const QString src = dir.filePath("src"), dst = dir.filePath("dst");
    ASSERT_TRUE(QDir().mkpath(src + "/sub"));
    QFile a(src + "/a.txt");
    ASSERT_TRUE(a.open(QIODevice::WriteOnly));
    a.write("hello");
    a.close();
    QFile(src + "/sub/b").open(QIODevice::WriteOnly);

    // An empty source list succeeds even before the destination folder exists.
    EXPECT_TRUE(CopyOrMoveLocalFiles(dst, {}, LocalFileOperation::Copy));
    EXPECT_FALSE(CopyOrMoveLocalFiles(dst, {src + "/a.txt"}, LocalFileOperation::Copy)); // no such folder
    EnsureFolder(dst);
    ASSERT_TRUE(QFileInfo(dst).isDir());
    EXPECT_TRUE(CopyOrMoveLocalFiles(dst, {src + "/a.txt", src + "/sub"}, LocalFileOperation::Copy));
    EXPECT_TRUE(QFile::exists(dst + "/sub/b"));
    EXPECT_TRUE(QFile::exists(src + "/a.txt"));
    EXPECT_FALSE(CopyOrMoveLocalFiles(dst, {src + "/a.txt"}, LocalFileOperation::Copy)); // never overwrites

    const QString dst2 = dir.filePath("dst2");
    EnsureFolder(dst2);
    // Moving a folder carries its contents and removes the source folder.
    EXPECT_TRUE(CopyOrMoveLocalFiles(dst2, {src + "/sub"}, LocalFileOperation::Move));
    EXPECT_FALSE(QFileInfo::exists(src + "/sub"));
    EXPECT_TRUE(QFile::exists(dst2 + "/sub/b"));
}

TEST(FtpHelpers, AFolderIsNeverCopiedOrMovedIntoItself)
{
    QTemporaryDir dir;
    const QString src = dir.filePath("src");
    ASSERT_TRUE(QDir().mkpath(src + "/inner"));
    QFile(src + "/f").open(QIODevice::WriteOnly);
    for (const QString& destination : {src, src + "/inner"}) {
        for (LocalFileOperation operation : {LocalFileOperation::Copy, LocalFileOperation::Move}) {
            // Each destination and operation pair must fail and leave the tree as it was,
            // including a destination nested inside the source.
            EXPECT_FALSE(CopyOrMoveLocalFiles(destination, {src}, operation)) << destination.toStdString();
            EXPECT_EQ(QDir(src).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList({"f", "inner"}));
            EXPECT_TRUE(QDir(src + "/inner").isEmpty());
        }
    }
}
