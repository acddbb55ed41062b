#include "quelvar/engine/UpdateCheck.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct VersionCase {
    const char* a;
    const char* b;
    int expected;
};

TEST(UpdateCheckVersions, CompareVersions)
{
    const VersionCase cases[] = {
        {"1.2.0.10", "1.2.0.9", 1},
        {"1.2.0.9", "1.2.0.10", -1},
        {"1.2", "1.2.0.0", 0},
        {"2.0", "10.0", -1},         // numbers, not text
        {"1.02", "1.2", 0},          // leading zeros
        {"1.99999999999999999999", "1.1", 1}, // no overflow
        {"3", "2.9.9.9", 1},         // the first part decides
        {"1.2a", "1.0", -21},
        {"1.0", "", -22},
        {"1.2.3.4.5", "1.0", -21},
        {"1.0", "1.2.3.4.5", -22},
        {"", "", -21},
        {"1..2", "1.0", -21},
        {"1.0.", "1.0", -21},
        {" 1.0", "1.0", -21},
        {"-1.0", "1.0", -21},
        {"1.0", "+1.0", -22},
        {"\xd9\xa1.0", "1.0", -21}, // an Arabic-Indic digit is not 0-9
    };
    for (const auto& c : cases)
        EXPECT_EQ(CAutoUpdater::CompareVersions(QString::fromUtf8(c.a), QString::fromUtf8(c.b)), c.expected)
            << c.a << " vs " << c.b;
}

TEST(UpdateCheckVersions, FormatFileVersion)
{
    struct Case {
        int parts[4];
        const char* expected;
    };
    const Case cases[] = {
        {{1, 2, 0, 0}, "1.2"},
        {{1, 0, 0, 0}, "1.0"},
        {{0, 1, 0, 0}, "0.1"},
        {{1, 2, 3, 0}, "1.2.3.0"},
        {{1, 2, 0, 4}, "1.2.0.4"},
        {{0, 0, 0, 7}, "0.0.0.7"},
        {{0, 0, 0, 0}, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CAutoUpdater::FormatFileVersion(c.parts[0], c.parts[1], c.parts[2], c.parts[3]),
                  QString::fromLatin1(c.expected))
            << c.expected;
}

TEST(UpdateCheckVersions, FileVersionIsTheRunningProgramsOwn)
{
    const QString self = CAutoUpdater::GetModulePath();
    ASSERT_TRUE(QFile::exists(self));
    const QString version = CAutoUpdater::GetFileVersion(self);
    ASSERT_FALSE(version.isEmpty());
    EXPECT_EQ(CAutoUpdater::CompareVersions(version, version), 0) << version.toStdString();

    QTemporaryDir dir;
    const QString link = dir.filePath("alias");
    ASSERT_TRUE(QFile::link(self, link));
    EXPECT_EQ(CAutoUpdater::GetFileVersion(link), version);

    const QString other = dir.filePath("other");
    ASSERT_TRUE(QFile::copy(self, other));
    EXPECT_EQ(CAutoUpdater::GetFileVersion(other), "");
    EXPECT_EQ(CAutoUpdater::GetFileVersion(dir.filePath("missing")), "");
    EXPECT_EQ(CAutoUpdater::GetFileVersion(""), "");
}

} // namespace
