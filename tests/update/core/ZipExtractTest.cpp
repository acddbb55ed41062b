// Extracting entries to files, handles and memory, and refusing what would escape the root.
#include "tests/update/core/ZipFixtures.h"
#include "update/core/ZipArchive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

using namespace update;
using namespace ziptest;

namespace {

// Returns the same bytes for the same size and seed, so a test can keep the buffer and compare
// extracted data with it; random bytes barely compress, so deflated entries stay near their full
// size.
QByteArray randomBytes(qsizetype size, quint32 seed)
{
    QRandomGenerator random(seed);
    // Starts at the full size so the loop overwrites each byte in place.
    QByteArray bytes(size, '\0');
    for (char& c : bytes)
        c = char(random.bounded(256));
    return bytes;
}

// Each test gets a fresh temporary folder, removed when the fixture is destroyed, and two helpers
// over the handle-based API.
class ZipExtract : public ::testing::Test {
protected:
    QTemporaryDir dir;

    // Returns null when opening fails, so callers assert on it before use.
    ZipHandle* open(const QByteArray& bytes, const QString& root)
    {
        return OpenZipArchive(ZipTarget::fromMemory(bytes.constData(), bytes.size()), root);
    }

    // What the download worker does: each entry to the root followed by its name.
    std::vector<int> extractAll(const QString& zipPath, const QString& root)
    {
        ZipHandle* zip = OpenZipArchive(ZipTarget::fromFileName(zipPath), root);
        // EXPECT rather than ASSERT because gtest's fatal assertions can only be used in functions
        // returning void.
        EXPECT_NE(zip, nullptr);
        std::vector<int> results;
        ZipEntryInfo count;
        // Index -1 asks for the entry count, which comes back in count.index.
        EXPECT_EQ(GetZipEntry(zip, -1, count), ZipOk);
        for (int i = 0; i < count.index; ++i) {
            ZipEntryInfo info;
            EXPECT_EQ(GetZipEntry(zip, i, info), ZipOk);
            // Results are collected, not checked, so each test decides what every entry must give;
            // the destination is the root followed by the name as the reader decoded it.
            results.push_back(
                ExtractZipEntry(zip, i, ZipTarget::fromFileName(root + "/" + info.name)));
        }
        // Closing is still checked when some entries failed.
        EXPECT_EQ(CloseZipArchive(zip), ZipOk);
        return results;
    }
};

// Uses an archive made by the zip program, with a folder entry, a nested binary file and an empty
// folder, rather than one from the Python writer.
TEST_F(ZipExtract, ArchiveMadeByZipUnpacksBelowTheRoot)
{
    const QString in = dir.filePath("in");
    const QByteArray binary = randomBytes(100000, 7);
    writeFile(in + "/a.txt", "alpha\n");
    writeFile(in + "/sub/deep/b.bin", binary);
    QDir().mkpath(in + "/emptydir");
    // Sets an exact modification time in epoch seconds, which the extracted file must carry again
    // (checked below).
    run("touch", {"-m", "-d", "@1500000000", in + "/sub/deep/b.bin"});
    // Run inside `in` with "." so the stored names are relative to `in`, and the archive is
    // written beside `in` so it does not pack itself.
    run("zip", {"-q", "-r", dir.filePath("pack.zip"), "."}, in);

    const QString root = dir.filePath("root");
    QDir().mkpath(root);
    // A file being replaced keeps its permissions.
    writeFile(root + "/a.txt", "old");
    // 0755 gives the owner execute bit; asserting the chmod keeps a failure here from showing up
    // as a wrong permission check at the end.
    ASSERT_EQ(::chmod(QFile::encodeName(root + "/a.txt").constData(), 0755), 0);

    // Folder entries as well as files must each return ZipOk.
    for (int result : extractAll(dir.filePath("pack.zip"), root))
        EXPECT_EQ(result, ZipOk);
    // The empty folder is listed, so a folder entry creates its folder even with nothing in it.
    EXPECT_EQ(listTree(root),
              QStringList({"a.txt", "emptydir", "sub", "sub/deep", "sub/deep/b.bin"}));
    EXPECT_EQ(readFile(root + "/a.txt"), "alpha\n");
    EXPECT_EQ(readFile(root + "/sub/deep/b.bin"), binary);
    EXPECT_EQ(QFileInfo(root + "/sub/deep/b.bin").lastModified().toSecsSinceEpoch(), 1500000000);
    EXPECT_TRUE(QFileInfo(root + "/a.txt").permissions() & QFile::ExeOwner);
}

// Entry 0 is never extracted, entry 1 is given an unrelated absolute path, and entry 2 is written
// twice, once by a relative path and once by an absolute one under the root.
TEST_F(ZipExtract, RelativeDestinationsAndFolderEntries)
{
    const QByteArray bytes = makeZip({{"top/", {}, kUnixDir}, {"top/inner/", {}, kUnixDir}, {"f.txt", "data"}});
    const QString root = dir.path();
    ZipHandle* zip = open(bytes, root);
    ASSERT_NE(zip, nullptr);
    // A folder entry always goes below the root, whatever destination it is given.
    EXPECT_EQ(ExtractZipEntry(zip, 1, ZipTarget::fromFileName("/elsewhere")), ZipOk);
    // A relative destination is taken below the root, and its missing folder "one" is created.
    EXPECT_EQ(ExtractZipEntry(zip, 2, ZipTarget::fromFileName("one/f.txt")), ZipOk);
    EXPECT_EQ(ExtractZipEntry(zip, 2, ZipTarget::fromFileName(root + "/two/three/g.txt")), ZipOk);
    EXPECT_EQ(CloseZipArchive(zip), ZipOk);
    // "top" is present although entry 0 was never extracted: making "top/inner" created its
    // parent.
    EXPECT_EQ(listTree(root), QStringList({"one", "one/f.txt", "top", "top/inner", "two",
                                           "two/three", "two/three/g.txt"}));
    EXPECT_EQ(readFile(root + "/two/three/g.txt"), "data");
}

// Seven entries of 3000 to 3006 random bytes, each from its own seed, so extracting the wrong
// entry shows as a content mismatch.
TEST_F(ZipExtract, CachedInformationNeverExtractsTheWrongEntry)
{
    std::vector<EntrySpec> specs;
    for (int i = 0; i < 7; ++i)
        specs.push_back(EntrySpec("e" + QByteArray::number(i), randomBytes(3000 + i, i)));
    const QByteArray bytes = makeZip(specs);
    ZipHandle* zip = open(bytes, dir.path());
    ASSERT_NE(zip, nullptr);
    ZipEntryInfo info;
    ASSERT_EQ(GetZipEntry(zip, 3, info), ZipOk);
    // Extracting 5 right after reading information about 3 must not reuse what was cached for 3.
    ASSERT_EQ(ExtractZipEntry(zip, 5, ZipTarget::fromFileName("five")), ZipOk);
    ASSERT_EQ(ExtractZipEntry(zip, 3, ZipTarget::fromFileName("three")), ZipOk);
    EXPECT_EQ(readFile(dir.filePath("three")), specs[3].data);
    EXPECT_EQ(readFile(dir.filePath("five")), specs[5].data);

    // The same through memory.
    QByteArray block(8000, '\0');
    // Filled only by the second memory extraction below; the first passes no counter.
    qint64 produced = 0;
    ASSERT_EQ(GetZipEntry(zip, 4, info), ZipOk);
    // Entry 6 has 3006 bytes and fits the 8000-byte block at once, yet the call answers
    // ZipMoreData: as the loop in MemoryComesInParts shows, ZipOk only comes from a later call
    // that finds nothing left.
    ASSERT_EQ(ExtractZipEntry(zip, 6, ZipTarget::fromMemory(block.data(), block.size())),
              ZipMoreData);
    // Entry 6 is left unfinished; asking for index 4 starts that entry from its beginning, and
    // `produced` gives how many of the 8000 bytes are its 3004 bytes of data.
    ASSERT_EQ(ExtractZipEntry(zip, 4, ZipTarget::fromMemory(block.data(), block.size(), &produced)),
              ZipMoreData);
    EXPECT_EQ(block.left(produced), specs[4].data);
    EXPECT_EQ(CloseZipArchive(zip), ZipOk);
}

// 40000 bytes through a 16384-byte block: parts of 16384, 16384 and 7232 each come with
// ZipMoreData, and a fourth call returns ZipOk; if the last part came with ZipOk, the loop would
// drop it and `joined` would be short.
TEST_F(ZipExtract, MemoryComesInParts)
{
    const QByteArray data = randomBytes(40000, 3);
    const QByteArray bytes = makeZip({{"big", data}, {"folder/", {}, kUnixDir}});
    ZipHandle* zip = open(bytes, dir.path());
    ASSERT_NE(zip, nullptr);
    QByteArray block(16384, '\0');
    QByteArray joined;
    qint64 produced = 0;
    int result;
    while ((result = ExtractZipEntry(zip, 0, ZipTarget::fromMemory(block.data(), block.size(), &produced))) == ZipMoreData)
        joined += block.left(produced);
    EXPECT_EQ(result, ZipOk);
    EXPECT_EQ(joined, data);
    // A folder entry has no data, so memory extraction returns ZipOk on the first call.
    EXPECT_EQ(ExtractZipEntry(zip, 1, ZipTarget::fromMemory(block.data(), block.size())), ZipOk);
    // A zero-size block is refused with ZipBadArguments, not answered with ZipMoreData and nothing
    // written.
    EXPECT_EQ(ExtractZipEntry(zip, 0, ZipTarget::fromMemory(block.data(), 0)), ZipBadArguments);
    EXPECT_EQ(CloseZipArchive(zip), ZipOk);
}

// Extraction writes to a descriptor owned by the caller, once into a regular file and once into a
// pipe.
TEST_F(ZipExtract, HandleStaysOpen)
{
    const QByteArray bytes = makeZip({{"f", "handle data"}});
    ZipHandle* zip = open(bytes, dir.path());
    ASSERT_NE(zip, nullptr);
    const int fd = ::open(QFile::encodeName(dir.filePath("out")).constData(),
                          O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(ExtractZipEntry(zip, 0, ZipTarget::fromHandle(fd)), ZipOk);
    // A QDateTime built without a time spec is local time; it matches the EntrySpec default time,
    // so the entry's time was applied through the descriptor.
    EXPECT_EQ(QFileInfo(dir.filePath("out")).lastModified(),
              QDateTime(QDate(2020, 6, 15), QTime(10, 30, 20)));
    // This write succeeding shows the descriptor is still open, and "+" landing right after the
    // data shows its position was left at the end of what was written.
    EXPECT_EQ(::write(fd, "+", 1), 1);
    ::close(fd);
    EXPECT_EQ(readFile(dir.filePath("out")), "handle data+");

    // A pipe cannot seek; the 11 bytes fit in its buffer, so the write does not block with no
    // reader running yet.
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    EXPECT_EQ(ExtractZipEntry(zip, 0, ZipTarget::fromHandle(pipeEnds[1])), ZipOk);
    // Zero-filled so the bytes read are followed by a terminator for EXPECT_STREQ.
    char got[32] = {};
    EXPECT_EQ(::read(pipeEnds[0], got, sizeof got), 11);
    EXPECT_STREQ(got, "handle data");
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
    EXPECT_EQ(CloseZipArchive(zip), ZipOk);
}

// Each case damages entry 0 (5000 random bytes then 5000 'z' bytes) in both headers, then checks
// the results of extracting it to a file and to memory, that entry 1 still extracts, and that a
// file already at the destination is left as it was.
TEST_F(ZipExtract, DamagedOrUnsupportedEntriesFail)
{
    const QByteArray data = randomBytes(5000, 11) + QByteArray(5000, 'z');
    // `change` maps the field's current value to the damaged one; `stored` selects the stored
    // method instead of deflate; the two results are those expected for the file and for the
    // memory target.
    struct Case {
        const char* what;
        Field field;
        std::function<quint32(quint32)> change;
        bool stored;
        int fileResult;
        int memoryResult;
    } cases[] = {
        {"checksum", Field::Crc, [](quint32 v) { return v ^ 1; }, false, ZipReadWriteError,
         ZipDecompressError},
        {"stored checksum", Field::Crc, [](quint32 v) { return v ^ 0x80000000u; }, true,
         ZipReadWriteError, ZipDecompressError},
        {"declared size larger", Field::UncompressedSize, [](quint32 v) { return v + 1; }, false,
         ZipReadWriteError, ZipDecompressError},
        {"stored, data cut short", Field::CompressedSize, [](quint32 v) { return v - 100; }, true,
         ZipReadWriteError, ZipDecompressError},
        {"deflated, data cut short", Field::CompressedSize, [](quint32 v) { return v / 2; }, false,
         ZipReadWriteError, ZipDecompressError},
        {"encrypted", Field::Flags, [](quint32 v) { return v | 1; }, false, ZipEntryUnsupported,
         ZipEntryUnsupported},
        {"unknown method", Field::Method, [](quint32) { return 99u; }, false, ZipEntryUnsupported,
         ZipEntryUnsupported},
    };
    // Per case: for "stored, data cut short" the compressed size 10000 becomes 9900, and for the
    // deflated cut it is halved.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EntrySpec spec("dir/entry.bin", data);
        if (c.stored)
            spec = std::move(spec).stored();
        QByteArray bytes = makeZip({spec, {"after.txt", "fine"}});
        // The value is read from the central header and written into both headers, so the two
        // still agree and only the data itself is wrong.
        patchEntry(&bytes, 0, c.field, c.change(entryField(bytes, 0, c.field)));

        // A fresh root per case, so the listing at the end sees only this case's files.
        QTemporaryDir root;
        // Plants earlier content at the destination; a failed extraction must not truncate or
        // replace it.
        writeFile(root.filePath("dir/entry.bin"), "earlier");
        ZipHandle* zip = open(bytes, root.path());
        ASSERT_NE(zip, nullptr);
        EXPECT_EQ(ExtractZipEntry(zip, 0, ZipTarget::fromFileName("dir/entry.bin")), c.fileResult);
        QByteArray block(65536, '\0');
        int result;
        // Repeats until the answer is not ZipMoreData, so the failure is seen on whichever call
        // reaches it.
        while ((result = ExtractZipEntry(zip, 0, ZipTarget::fromMemory(block.data(), block.size())))
               == ZipMoreData) {
        }
        EXPECT_EQ(result, c.memoryResult);
        // The next entry is still read correctly.
        EXPECT_EQ(ExtractZipEntry(zip, 1, ZipTarget::fromFileName("after.txt")), ZipOk);
        EXPECT_EQ(CloseZipArchive(zip), ZipOk);
        // Neither a partial file nor a damaged earlier one: the earlier file stays whole.
        EXPECT_EQ(readFile(root.filePath("dir/entry.bin")), "earlier");
        // Only the planted file, its folder and after.txt: any partial or temporary file left
        // behind would appear here.
        EXPECT_EQ(listTree(root.path()), QStringList({"after.txt", "dir", "dir/entry.bin"}));
    }
}

// A cancelled extraction must create nothing, and the same open archive must extract the same
// entry fully once the flag is cleared.
TEST_F(ZipExtract, CancelStopsAnExtractionAndLeavesNoFile)
{
    const QByteArray bytes = makeZip({{"big", QByteArray(200000, 'b')}, {"next", "n"}});
    // Declared before `archive`, so it is destroyed after it; the archive keeps only the pointer.
    std::atomic<bool> cancel{true};
    ZipArchive archive;
    archive.setCancelFlag(&cancel);
    ASSERT_EQ(archive.Open(ZipTarget::fromMemory(bytes.constData(), bytes.size()), dir.path()), ZipOk);
    EXPECT_EQ(archive.ExtractEntry(0, ZipTarget::fromFileName("big")), ZipCancelled);
    // Not even an empty "big" file is left.
    EXPECT_TRUE(listTree(dir.path()).isEmpty());
    cancel = false;
    EXPECT_EQ(archive.ExtractEntry(0, ZipTarget::fromFileName("big")), ZipOk);
    EXPECT_EQ(readFile(dir.filePath("big")), QByteArray(200000, 'b'));
}

// In the limits used here, the second value bounds the entry count at Open, the first bounds one
// entry's size, and the fourth bounds the bytes written over all extractions.
TEST_F(ZipExtract, LimitsAreCheckedBeforeWriting)
{
    const QByteArray bytes = makeZip({{"a", QByteArray(5000, 'a')}, {"b", "b"}, {"c", "c"}});
    // Three entries against a count bound of 2: Open itself fails.
    ZipArchive few(ZipLimits{qint64(1) << 30, 2, 259});
    EXPECT_EQ(few.Open(ZipTarget::fromMemory(bytes.constData(), bytes.size()), dir.path()),
              ZipTooLarge);

    ZipArchive small(ZipLimits{1000, 10, 259});
    ASSERT_EQ(small.Open(ZipTarget::fromMemory(bytes.constData(), bytes.size()), dir.path()), ZipOk);
    // "a" has 5000 bytes against the bound of 1000; the listing below shows no file "a" was made.
    EXPECT_EQ(small.ExtractEntry(0, ZipTarget::fromFileName("a")), ZipTooLarge);
    EXPECT_EQ(small.ExtractEntry(1, ZipTarget::fromFileName("b")), ZipOk);
    EXPECT_EQ(listTree(dir.path()), QStringList({"b"}));

    // Many entries each under the size limit, or one entry's data named by every directory
    // record, cannot together write more than the archive's total.
    const QByteArray many = makeZip({{"x", QByteArray(600, 'x')}, {"y", QByteArray(600, 'y')}});
    // With a total of 1000: "x" writes 600, then "y" would bring it to 1200, so it is refused.
    ZipArchive capped(ZipLimits{1000, 10, 259, 1000});
    ASSERT_EQ(capped.Open(ZipTarget::fromMemory(many.constData(), many.size()), dir.path()), ZipOk);
    EXPECT_EQ(capped.ExtractEntry(0, ZipTarget::fromFileName("x")), ZipOk);
    EXPECT_EQ(capped.ExtractEntry(1, ZipTarget::fromFileName("y")), ZipTooLarge);
    // Extracting an entry again under another name also counts: 600 more would again make 1200.
    EXPECT_EQ(capped.ExtractEntry(0, ZipTarget::fromFileName("x2")), ZipTooLarge);
    // "b" is left from the earlier archive, which shared this folder.
    EXPECT_EQ(listTree(dir.path()), QStringList({"b", "x"}));
}

// A sandbox root beside an "outside" folder; nothing an archive does may change anything but
// the sandbox.
TEST_F(ZipExtract, HostileArchivesStayInTheSandbox)
{
    // `declaredSize` and `plant` are applied before the archive is opened; `sandboxAfter` is the
    // sandbox's listing after extraction, empty by default.
    struct Case {
        const char* what;
        EntrySpec entry;
        int result;
        QString destination = {}; // empty: root + "/" + the entry name
        std::function<void(const QString& sandbox, const QString& outside)> plant = {};
        quint32 declaredSize = 0; // nonzero: patched into the headers
        QStringList sandboxAfter = {};
    } cases[] = {
        {"parent", {"../x", "evil"}, ZipEntryRefused},
        {"absolute", {"/etc/x", "evil"}, ZipEntryRefused},
        {"backslash parent", {"..\\x", "evil"}, ZipEntryRefused},
        {"parent in the middle", {"a/../../x", "evil"}, ZipEntryRefused},
        {"drive prefix", {"C:x", "evil"}, ZipEntryRefused},
        {"NUL in the name", {QByteArray("a\0/../../x", 10), "evil"}, ZipEntryRefused},
        {"empty name", {"", "evil"}, ZipEntryRefused},
        {"folder entry upwards", {"../d/", {}, kUnixDir}, ZipEntryRefused},
        {"symbolic link entry", {"link", "../outside/victim.txt", kUnixLink}, ZipEntryRefused},
        {"fifo entry", {"fifo", {}, kUnixFifo}, ZipEntryRefused},
        {"destination outside the root", {"x", "evil"}, ZipEntryRefused, "@OUTSIDE@/x"},
        {"planted link at the target", {"planted", "new"}, ZipOk, {}, [](const QString& sandbox, const QString& outside) {
             // A symbolic link in the sandbox pointing at the victim file; the expected ZipOk and
             // the victim's unchanged "original" show the link was replaced, not written through.
             QFile::link(outside + "/victim.txt", sandbox + "/planted");
         },
         0,
         {"planted"}},
        {"planted hard link at the target", {"hard", "new"}, ZipOk, {}, [](const QString& sandbox, const QString& outside) {
             ::link(QFile::encodeName(outside + "/victim.txt").constData(),
                    QFile::encodeName(sandbox + "/hard").constData());
         },
         0,
         {"hard"}},
        {"planted link as a folder", {"dir/x", "evil"}, ZipFileError, {}, [](const QString& sandbox, const QString& outside) {
             // The sandbox's "dir" is a link to the outside folder, so "dir/x" would land there;
             // the expected ZipFileError and the unchanged outside listing show it did not.
             QFile::link(outside, sandbox + "/dir");
         },
         0,
         {"dir"}},
        {"declared bomb", {"bomb", "small"}, ZipTooLarge, {}, {}, 0xFFFFFFF0u},
        // A folder's name without the folder bit cannot become a file of that name.
        {"folder name without the folder attribute", {"sub/", {}, 0}, ZipFileError},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh top folder per case holds the sandbox and the outside folder side by side.
        QTemporaryDir top;
        const QString sandbox = top.filePath("sandbox");
        const QString outside = top.filePath("outside");
        QDir().mkpath(sandbox);
        writeFile(outside + "/victim.txt", "original");
        if (c.plant)
            c.plant(sandbox, outside);
        QByteArray bytes = makeZip({c.entry});
        if (c.declaredSize)
            patchEntry(&bytes, 0, Field::UncompressedSize, c.declaredSize);
        // Lists everything under the top folder except the sandbox's contents: the sandbox itself,
        // the outside folder and the victim file.
        auto parentTree = [&] {
            QStringList paths;
            for (const QString& path : listTree(top.path()))
                if (!path.startsWith("sandbox/"))
                    paths << path;
            return paths;
        };
        // Taken after planting, so planted links do not count as changes.
        const QStringList parentBefore = parentTree();

        ZipHandle* zip = open(bytes, sandbox);
        ASSERT_NE(zip, nullptr);
        ZipEntryInfo info;
        ASSERT_EQ(GetZipEntry(zip, 0, info), ZipOk);
        // With no destination given the name is joined to the sandbox, so "../x" becomes
        // sandbox/../x, a path beside the sandbox; GetZipEntry still answers ZipOk for such names,
        // and the refusal comes at extraction.
        QString destination = c.destination.isEmpty() ? sandbox + "/" + info.name : c.destination;
        // The outside path exists only inside the loop, so cases name it by this placeholder.
        destination.replace("@OUTSIDE@", outside);
        EXPECT_EQ(ExtractZipEntry(zip, 0, ZipTarget::fromFileName(destination)), c.result);
        EXPECT_EQ(CloseZipArchive(zip), ZipOk);

        EXPECT_EQ(parentTree(), parentBefore);
        EXPECT_EQ(readFile(outside + "/victim.txt"), "original");
        EXPECT_EQ(listTree(sandbox), c.sandboxAfter);
        // The absolute entry name must not reach the real /etc.
        EXPECT_FALSE(QFile::exists("/etc/x"));
        if (c.result == ZipOk) {
            // For the link cases this shows the file now at the name holds the new data while the
            // victim kept its own.
            EXPECT_EQ(readFile(sandbox + "/" + info.name), c.entry.data);
        }
    }
}

} // namespace
