#include "quelvar/engine/FtpUpload.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <ostream>

static void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

struct OrderCase {
    const char* present;   // the files in the folder, separated by blanks
    const char* fileType;
    bool robots;
    const char* expected;  // the upload order, separated by blanks
};

class FtpUploadOrder : public testing::TestWithParam<OrderCase> {};

TEST_P(FtpUploadOrder, FollowsTheBitsAndThePartsOnDisk)
{
    QTemporaryDir dir;
    const OrderCase& c = GetParam();
    for (const QString& name : QString::fromLatin1(c.present).split(u' ', Qt::SkipEmptyParts))
        writeFile(dir.filePath(name), "x");
    FtpUploadJob job;
    job.folderPath = dir.path();
    job.fileType = QString::fromLatin1(c.fileType);
    job.uploadRobots = c.robots;
    EXPECT_EQ(FtpUploader::FileOrder(job).join(u' '), QString::fromLatin1(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Files, FtpUploadOrder, testing::Values(
    OrderCase{"sitemap.xml sitemap1.xml sitemap2.xml sitemap3.xml sitemap.html sitemap.txt robots.txt sitemap.xml.gz sitemap.xsl",
              "15", true,
              "sitemap.xml sitemap1.xml sitemap2.xml sitemap3.xml sitemap.html sitemap.txt robots.txt sitemap.xml.gz sitemap.xsl"},
    OrderCase{"sitemap.xml sitemap.html sitemap.txt robots.txt sitemap.xml.gz sitemap.xsl", "13", true,
              "sitemap.xml sitemap.html sitemap.txt robots.txt sitemap.xsl"},
    // The first missing part ends the group.
    OrderCase{"sitemap.xml sitemap1.xml sitemap3.xml", "1", false, "sitemap.xml sitemap1.xml sitemap.xsl"},
    OrderCase{"sitemap1.xml", "1", true, "robots.txt sitemap.xsl"},
    OrderCase{"", "0", true, "robots.txt sitemap.xsl"},
    OrderCase{"", "junk", false, "sitemap.xsl"}));

} // namespace
