/*
 * Tests for the free text and file helpers and for CAppHelper. They cover W3C and log time
 * formatting, time-stamp ids, INI reads and writes against the program folder, and language text
 * lookup. They also cover HTTP address checks, code page conversions and recursive folder
 * deletion. Time tests switch the process time zone through a ScopedTimeZone held for each block.
 * The fixture points the program folder override at a temporary folder in SetUp and clears it in
 * TearDown, so relative INI names resolve there and the override does not reach other tests.
 */
#include "quelvar/engine/AppHelper.h"
#include "quelvar/engine/TextHelpers.h"

#include "platform/ProgramFolder.h"
#include "tests/support/ScopedTimeZone.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <ctime>
#include <thread>
#include <vector>

namespace {

using testsupport::ScopedTimeZone;

class ProgramFolderFixture : public testing::Test {
protected:
    void SetUp() override { platform::setProgramFolderOverride(m_dir.path()); }
    void TearDown() override { platform::setProgramFolderOverride(QString()); }
    QString path(const QString& name) const { return m_dir.filePath(name); }
    // Only the open is asserted; the byte count returned by QFile::write is not checked.
    void write(const QString& name, const QByteArray& bytes)
    {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QTemporaryDir m_dir;
};

} // namespace

TEST(TimeTexts, W3cTimeIsUtcInEveryZone)
{
    // FormatW3cTime always prints UTC with a +00:00 suffix and converts a local time first. In
    // December, 09:05:07 in Tokyo becomes 00:05:07, and in New York it becomes 14:05:07.
    const QDateTime utc(QDate(2026, 12, 8), QTime(9, 5, 7), Qt::UTC);
    for (const char* zone : {"Asia/Tokyo", "America/New_York", "UTC"}) {
        ScopedTimeZone tz(zone);
        EXPECT_EQ(FormatW3cTime(utc), QStringLiteral("2026-12-08T09:05:07+00:00")) << zone;
    }
    {
        ScopedTimeZone tz("Asia/Tokyo");
        const QDateTime local(QDate(2026, 12, 8), QTime(9, 5, 7), Qt::LocalTime);
        EXPECT_EQ(FormatW3cTime(local), QStringLiteral("2026-12-08T00:05:07+00:00"));
    }
    {
        ScopedTimeZone tz("America/New_York");
        const QDateTime local(QDate(2026, 12, 8), QTime(9, 5, 7), Qt::LocalTime);
        EXPECT_EQ(FormatW3cTime(local), QStringLiteral("2026-12-08T14:05:07+00:00"));
    }
    // A time before 1970 is printed as the epoch instead.
    EXPECT_EQ(FormatW3cTime(QDateTime(QDate(1899, 5, 1), QTime(1, 2, 3), Qt::UTC)),
              QStringLiteral("1970-01-01T00:00:00+00:00"));
}

TEST(TimeTexts, LogTimeAndTimeStampIdUseLocalFields)
{
    const QDateTime local(QDate(2026, 12, 8), QTime(9, 5, 7, 45), Qt::LocalTime);
    for (const char* zone : {"Asia/Tokyo", "America/New_York"}) {
        ScopedTimeZone tz(zone);
        // FormatLogTime prints time, two spaces, month/day/year and a trailing space, all taken
        // from local clock fields, so the text is the same in every zone.
        EXPECT_EQ(FormatLogTime(local), QStringLiteral("09:05:07  12/08/2026 "));
        // The crawler's log reads the clock in UTC; the text is still the local time.
        const QDateTime here(QDate(2026, 12, 8), QTime(9, 5, 7), Qt::LocalTime);
        EXPECT_EQ(FormatLogTime(here.toUTC()), QStringLiteral("09:05:07  12/08/2026 "));
        // MakeTimeStampId joins year, month, day, hour, minute, second and three millisecond
        // digits with no separators. Here 45 ms becomes 045, giving 17 digits in all.
        EXPECT_EQ(MakeTimeStampId(local), QStringLiteral("20261208090507045"));
    }
    // With no argument the current time is used, so only the shape of the result can be checked.
    const QString now = MakeTimeStampId();
    EXPECT_EQ(now.size(), 17);
    EXPECT_TRUE(QRegularExpression("^\\d{17}$").match(now).hasMatch());
}

TEST_F(ProgramFolderFixture, IniPathRuleAndLimits)
{
    write("Settings.ini", "[System Setting]\r\nCurrent_Language=English\r\nlong=" + QByteArray(1500, 'y') + "\r\n");
    // GetModuleFolder is the override folder with a trailing slash.
    EXPECT_EQ(GetModuleFolder(), m_dir.path() + '/');
    EXPECT_EQ(ReadIniString("Settings.ini", "System Setting", "Current_Language"), QStringLiteral("English"));
    // A bare file name resolves against the program folder, and a full path is used as given.
    EXPECT_EQ(ReadIniString(path("Settings.ini"), "System Setting", "Current_Language"), QStringLiteral("English"));
    // The 1500-character value comes back cut to 1023 characters.
    EXPECT_EQ(ReadIniString("Settings.ini", "System Setting", "long").size(), 1023);
    EXPECT_EQ(ReadIniString("Settings.ini", "System Setting", "none"), QString());
    // A missing key reads as an empty QString from ReadIniString and as -1 from ReadIniInt.
    EXPECT_EQ(ReadIniInt("Settings.ini", "System Setting", "none"), -1);
    ASSERT_TRUE(WriteIniInt("Settings.ini", "System Setting", "Is_Auto_Update", 0));
    EXPECT_EQ(ReadIniInt(path("Settings.ini"), "System Setting", "Is_Auto_Update"), 0);

    // CAppHelper::ReadString cuts the same value shorter, at 259 characters.
    EXPECT_EQ(CAppHelper::ReadString("Settings.ini", "System Setting", "long").size(), 259);
    QString settings;
    CAppHelper::GetSettingsPath(settings);
    EXPECT_EQ(settings, m_dir.path() + "/Settings.ini");
}

TEST_F(ProgramFolderFixture, LanguageLookupIsCachedAndThreadSafe)
{
    QDir().mkpath(path("Language"));
    write("Language/English.ini", "[General Setting]\r\nImage_index=0\r\n[ALL]\r\nIDC_MAIN_NEXT=Next\r\n");
    // g_LanguageFile is global state. It is cleared at the end of the test so later tests see no
    // language file.
    g_LanguageFile.set(path("Language/English.ini"));
    EXPECT_EQ(LangText("IDC_MAIN_NEXT"), QStringLiteral("Next"));
    EXPECT_EQ(LangText("IDC_NOT_THERE"), QString());
    // Four threads make 2000 lookups each while nothing changes the file. Any wrong answer bumps
    // an atomic counter, so a data race shows up as a nonzero count.
    std::vector<std::thread> readers;
    std::atomic<int> wrong{0};
    for (int t = 0; t < 4; ++t)
        readers.emplace_back([&] {
            for (int i = 0; i < 2000; ++i)
                if (LangText("IDC_MAIN_NEXT") != QLatin1String("Next"))
                    ++wrong;
        });
    for (auto& r : readers)
        r.join();
    EXPECT_EQ(wrong.load(), 0);
    g_LanguageFile.set(QString());
    // Once the file name is cleared, lookup gives an empty string, so earlier answers are not
    // reused after the file changes.
    EXPECT_EQ(LangText("IDC_MAIN_NEXT"), QString());
}

TEST(AppHelper, IsHttpUrl)
{
    struct Case {
        const char* text;
        int expected;
    };
    const Case cases[] = {
        {"  http://a  ", 1},
        {"HTTP://A", 1},
        {"https://x.org/p", 1},
        {"http://", 0},
        {"https://", 0},
        {"HTTP://", 0},
        {"ftp://a", 0},
        {"", 0},
        {"   ", 0},
        {"httpx://a", 0},
        {"www.a.com", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CAppHelper::IsHttpUrl(QString::fromUtf8(c.text)), c.expected) << c.text;
}

TEST(Conversions, CodePagesAndOemBytes)
{
    EXPECT_EQ(CodePageToString(936, QByteArray("\xC4\xE3\xBA\xC3")), QStringLiteral("你好"));
    // Bytes that are invalid under code page 65001 give an empty string rather than replacement
    // characters.
    EXPECT_EQ(CodePageToString(65001, QByteArray("\xFF\xFE\xFD")), QString());
    EXPECT_EQ(CodePageToString(1252, QByteArray()), QString());
    EXPECT_EQ(AnsiToString("na\xEFve"), QStringLiteral("naïve"));
    const QString wide = QStringLiteral("Sitemap: http://例え.jp/");
    EXPECT_EQ(WideToOemString(wide), wide.toUtf8()); // every byte kept
    char small[4];
    // WideToOem returns 0 when the 4-byte buffer cannot hold the result. Otherwise it returns the
    // bytes written including the terminating zero, so "abc" gives 4.
    EXPECT_EQ(WideToOem(wide, small, sizeof small), 0);
    char big[64];
    EXPECT_EQ(WideToOem(QStringLiteral("abc"), big, sizeof big), 4);
    EXPECT_STREQ(big, "abc");
}

TEST(DeleteFolderTree, NeverFollowsLinksAndKeepsReadOnlyFiles)
{
    QTemporaryDir root;
    const QString outside = root.filePath("outside");
    const QString tree = root.filePath("tree");
    ASSERT_TRUE(QDir().mkpath(outside));
    ASSERT_TRUE(QDir().mkpath(tree + "/sub/deeper"));
    QFile(outside + "/keep.txt").open(QIODevice::WriteOnly);
    for (const QString& f : {tree + "/a.dat", tree + "/sub/b.mdb", tree + "/sub/deeper/c", tree + "/noext"})
        QFile(f).open(QIODevice::WriteOnly);
    // Links to a folder and to a file outside the tree are placed inside it. Deleting the tree
    // removes the links but must keep their target file.
    ASSERT_TRUE(QFile::link(outside, tree + "/sub/link-to-outside"));
    ASSERT_TRUE(QFile::link(outside + "/keep.txt", tree + "/file-link"));

    DeleteFolderTree(tree + '/', "*.*");
    EXPECT_FALSE(QFileInfo::exists(tree));
    EXPECT_TRUE(QFileInfo::exists(outside + "/keep.txt"));

    ASSERT_TRUE(QDir().mkpath(tree + "/sub"));
    QFile(tree + "/sub/x").open(QIODevice::WriteOnly);
    QFile(tree + "/ro").open(QIODevice::WriteOnly);
    // A file left readable only by its owner survives the delete while its sibling folder goes, so
    // the tree folder itself must remain.
    QFile::setPermissions(tree + "/ro", QFileDevice::ReadOwner);
    DeleteFolderTree(tree + '/', "*.*");
    EXPECT_FALSE(QFileInfo::exists(tree + "/sub"));
    EXPECT_TRUE(QFileInfo::exists(tree + "/ro"));
}
