// A long run of damaged archives through opening, listing and extracting: nothing may
// crash (the tests run under AddressSanitizer) and nothing may land outside the root.
#include "tests/update/core/ZipFixtures.h"
#include "update/core/ZipArchive.h"

#include <QDir>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace update;
using namespace ziptest;

namespace {

QByteArray mutate(QByteArray bytes, QRandomGenerator& random)
{
    switch (random.bounded(8)) {
    case 0: // cut anywhere
        bytes.truncate(random.bounded(int(bytes.size()) + 1));
        break;
    case 1: { // a run of one byte value, as zeroed or 0xFF pages give
        const int at = random.bounded(int(bytes.size()));
        const int length = qMin(int(bytes.size()) - at, 1 + random.bounded(16));
        std::fill_n(bytes.data() + at, length, char(random.bounded(2) ? 0 : 0xFF));
        break;
    }
    default: // a few random bytes, most often in the headers at the end
        for (int n = 1 + random.bounded(8); n > 0; --n) {
            const int size = int(bytes.size());
            const int at = random.bounded(2) ? size - 1 - random.bounded(qMin(size, 200))
                                             : random.bounded(size);
            bytes[at] = char(random.bounded(256));
        }
    }
    return bytes;
}

void exercise(const QByteArray& bytes, const QString& root, bool toFiles)
{
    ZipHandle* zip = OpenZipArchive(ZipTarget::fromMemory(bytes.constData(), bytes.size()), root);
    if (!zip)
        return;
    ZipEntryInfo count;
    ASSERT_EQ(GetZipEntry(zip, -1, count), ZipOk);
    QByteArray block(32768, '\0');
    for (int i = 0; i < qMin(count.index, 40); ++i) {
        ZipEntryInfo info;
        if (GetZipEntry(zip, i, info) != ZipOk)
            continue;
        int parts = 0;
        while (ExtractZipEntry(zip, i, ZipTarget::fromMemory(block.data(), block.size()))
                   == ZipMoreData
               && ++parts < 64) {
        }
        if (toFiles) // any result will do: only a crash or a file outside the root fails
            (void)ExtractZipEntry(zip, i, ZipTarget::fromFileName(root + "/" + info.name));
    }
    EXPECT_EQ(CloseZipArchive(zip), ZipOk);
}

TEST(ZipRandom, DamagedArchivesNeverCrashOrEscape)
{
    QByteArray bigText;
    for (int i = 0; i < 400; ++i)
        bigText += "line " + QByteArray::number(i * 7919) + " of the text\n";
    const std::vector<QByteArray> seeds = {
        makeZip({{"a.txt", "alpha"},
                 {"sub/", {}, kUnixDir},
                 EntrySpec("sub/b.txt", bigText).withExtra(utBlock(7, {1, 2, 3})),
                 EntrySpec("stored.bin", "0123456789").stored(),
                 EntrySpec("n\xc3\xa4me", "x").withFlags(0x800)}),
        makeZip({{"only", bigText + bigText}}),
    };
    const int iterations = qEnvironmentVariableIsSet("QV_ZIP_RANDOM_RUNS")
                               ? qEnvironmentVariableIntValue("QV_ZIP_RANDOM_RUNS")
                               : 20000;
    QRandomGenerator random(20261212);

    QTemporaryDir top;
    const QString root = top.filePath("root");
    QDir().mkpath(root);
    writeFile(top.filePath("outside.txt"), "untouched");
    for (int i = 0; i < iterations; ++i) {
        const QByteArray bytes = mutate(seeds[size_t(i) % seeds.size()], random);
        exercise(bytes, root, i % 16 == 0);
        if (HasFatalFailure())
            return;
    }
    QStringList outside = listTree(top.path()).filter(QRegularExpression("^(?!root/)"));
    EXPECT_EQ(outside, QStringList({"outside.txt", "root"}));
    EXPECT_EQ(readFile(top.filePath("outside.txt")), "untouched");
}

} // namespace
