// Opening archives from the three kinds of source and reading entry information.
#include "tests/update/core/ZipFixtures.h"
#include "update/core/ZipArchive.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace update;
using namespace ziptest;

namespace {

// Each test gets a fresh temporary folder, used as the extraction root.
class ZipRead : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString root() const { return dir.path(); }

    std::vector<ZipEntryInfo> listAll(ZipHandle* zip)
    {
        ZipEntryInfo count;
        EXPECT_EQ(GetZipEntry(zip, -1, count), ZipOk);
        // Index -1 reports the entry count in count.index; a vector of that size is then filled by
        // index.
        std::vector<ZipEntryInfo> entries(size_t(count.index));
        for (int i = 0; i < count.index; ++i)
            EXPECT_EQ(GetZipEntry(zip, i, entries[size_t(i)]), ZipOk) << i;
        return entries;
    }

    // The information of every entry of an archive made of the specs.
    std::vector<ZipEntryInfo> listMade(const std::vector<EntrySpec>& specs)
    {
        const QByteArray bytes = makeZip(specs);
        ZipHandle* zip = OpenZipArchive(ZipTarget::fromMemory(bytes.constData(), bytes.size()), root());
        // On a failed open, the empty result also fails the size check in the calling test.
        EXPECT_NE(zip, nullptr);
        if (!zip)
            return {};
        auto entries = listAll(zip);
        EXPECT_EQ(CloseZipArchive(zip), ZipOk);
        EXPECT_EQ(entries.size(), specs.size());
        return entries;
    }
};

// Bytes this process has read from files so far: the work a walk through an archive does,
// whatever the speed of the machine.
qint64 bytesReadSoFar()
{
    // Linux-only; the "rchar" line counts bytes this process has received from read calls, even
    // those served from cache.
    QFile io("/proc/self/io");
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : io.readAll().split('\n'))
        if (line.startsWith("rchar:"))
            return line.mid(6).trimmed().toLongLong();
    return -1;
}

// Index 2 is the file "sub/b.txt" holding "beta", which each opened source must return.
QByteArray threeEntries()
{
    return makeZip({{"a.txt", "alpha"}, {"sub/", {}, kUnixDir}, {"sub/b.txt", "beta"}});
}

TEST_F(ZipRead, OpensFromEverySourceKind)
{
    const QByteArray zip = threeEntries();
    // Junk in front of the archive, which opening by name must still find.
    const QByteArray prefix(777, 'P');
    writeFile(dir.filePath("plain.zip"), zip);
    writeFile(dir.filePath("prefixed.bin"), prefix + zip);
    writeFile(dir.filePath("text.txt"), "not an archive at all");
    QByteArray badEnd = zip;
    // Entries on this disk no longer match the total: the end record is inconsistent.
    badEnd[badEnd.size() - 22 + 8] = char(badEnd[badEnd.size() - 22 + 8] + 1);
    writeFile(dir.filePath("badend.zip"), badEnd);
    // Dropping the last 10 bytes cuts into the end record.
    writeFile(dir.filePath("cut.zip"), zip.left(zip.size() - 10));
    ASSERT_EQ(::mkfifo(dir.filePath("fifo").toLocal8Bit().constData(), 0600), 0);

    const int prefixed = ::open(dir.filePath("prefixed.bin").toLocal8Bit().constData(), O_RDONLY);
    ASSERT_GE(prefixed, 0);
    // The handle is left at the archive's first byte; the check after the loop shows reading never
    // moves it.
    ASSERT_EQ(::lseek(prefixed, prefix.size(), SEEK_SET), prefix.size());
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);

    ZipTarget unknownKind;
    // A kind value that none of the ZipTarget factories produces.
    unknownKind.kind = ZipKind(7);
    struct Case {
        const char* what;
        ZipTarget source;
        QString root;
        int result;
    } cases[] = {
        {"file name", ZipTarget::fromFileName(dir.filePath("plain.zip")), root(), ZipOk},
        {"file with a prefix, by name", ZipTarget::fromFileName(dir.filePath("prefixed.bin")),
         root(), ZipOk},
        {"handle after a prefix", ZipTarget::fromHandle(prefixed), root(), ZipOk},
        {"memory", ZipTarget::fromMemory(zip.constData(), zip.size()), root(), ZipOk},
        {"pipe handle", ZipTarget::fromHandle(pipeEnds[0]), root(), ZipNotSeekable},
        {"fifo by name", ZipTarget::fromFileName(dir.filePath("fifo")), root(), ZipNotSeekable},
        {"closed handle", ZipTarget::fromHandle(12345), root(), ZipNotSeekable},
        {"missing file", ZipTarget::fromFileName(dir.filePath("none.zip")), root(), ZipFileError},
        {"not an archive", ZipTarget::fromFileName(dir.filePath("text.txt")), root(), -1},
        {"cut before the end record", ZipTarget::fromFileName(dir.filePath("cut.zip")), root(), -1},
        {"inconsistent end record", ZipTarget::fromFileName(dir.filePath("badend.zip")), root(),
         -103},
        {"unknown kind", unknownKind, root(), ZipBadArguments},
        {"relative root", ZipTarget::fromFileName(dir.filePath("plain.zip")), "rel", ZipBadArguments},
        {"empty root", ZipTarget::fromFileName(dir.filePath("plain.zip")), "", ZipBadArguments},
    };
    // The same archive is checked from every source that opens.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZipHandle* opened = OpenZipArchive(c.source, c.root);
        // LastZipResult gives the reason a null handle came back, and ZipOk after success.
        EXPECT_EQ(LastZipResult(), c.result);
        // ASSERT stops the whole test on a mismatch instead of using a bad handle.
        ASSERT_EQ(opened != nullptr, c.result == ZipOk);
        if (!opened)
            continue;
        const auto entries = listAll(opened);
        ASSERT_EQ(entries.size(), 3u);
        EXPECT_EQ(entries[2].name, "sub/b.txt");
        QByteArray data(16, '\0');
        // 16 bytes hold the 4 of "beta"; ZipMoreData is the answer on the call that writes data.
        EXPECT_EQ(ExtractZipEntry(opened, 2, ZipTarget::fromMemory(data.data(), data.size())),
                  ZipMoreData);
        EXPECT_TRUE(data.startsWith("beta"));
        EXPECT_EQ(CloseZipArchive(opened), ZipOk);
    }
    // Reading through a handle never moves the caller's position.
    EXPECT_EQ(::lseek(prefixed, 0, SEEK_CUR), prefix.size());
    ::close(prefixed);
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
}

// Null handles, indexes out of range and a second Open each give an error result.
TEST_F(ZipRead, HandlesAreChecked)
{
    ZipEntryInfo info;
    EXPECT_EQ(GetZipEntry(nullptr, 0, info), ZipBadArguments);
    EXPECT_EQ(ExtractZipEntry(nullptr, 0, ZipTarget::fromFileName("x")), ZipBadArguments);
    EXPECT_EQ(CloseZipArchive(nullptr), ZipBadArguments);
    // The failing calls with null also set LastZipResult, not only opening.
    EXPECT_EQ(LastZipResult(), ZipBadArguments);

    const QByteArray bytes = threeEntries();
    ZipHandle* zip = OpenZipArchive(ZipTarget::fromMemory(bytes.constData(), bytes.size()), root());
    ASSERT_NE(zip, nullptr);
    // -1 is allowed here as the count query; -2, 3 (one past the last of three) and INT_MIN are
    // not.
    for (int index : {-2, 3, INT_MIN})
        EXPECT_EQ(GetZipEntry(zip, index, info), ZipBadArguments) << index;
    // -1 is refused for extraction: the count has no data to extract.
    for (int index : {-1, -2, 3})
        EXPECT_EQ(ExtractZipEntry(zip, index, ZipTarget::fromFileName("x")), ZipBadArguments)
            << index;
    EXPECT_EQ(CloseZipArchive(zip), ZipOk);

    ZipArchive archive;
    ASSERT_EQ(archive.Open(ZipTarget::fromMemory(bytes.constData(), bytes.size()), root()), ZipOk);
    // A second Open without closing the first is refused; the archive is closed when it goes out
    // of scope.
    EXPECT_EQ(archive.Open(ZipTarget::fromMemory(bytes.constData(), bytes.size()), root()),
              ZipAlreadyOpen);
}

TEST_F(ZipRead, NamesInTheirEncodings)
{
    // One name with UTF-8 characters, stored with and without the UTF-8 flag.
    const QString cafe = QString::fromUtf8("caf\xc3\xa9/na\xc3\xafve.txt");
    const QByteArray bytes = makeZip({
        {"plain.txt", "1"},
        EntrySpec(cafe.toUtf8(), "2").withFlags(0x800), // UTF-8 with the flag
        {cafe.toUtf8(), "3"}, // UTF-8 without it
        {"caf\xe9.txt", "4"}, // Windows-1252
    });
    ZipHandle* zip = OpenZipArchive(ZipTarget::fromMemory(bytes.constData(), bytes.size()), root());
    ASSERT_NE(zip, nullptr);
    QStringList names;
    for (const ZipEntryInfo& e : listAll(zip))
        names << e.name;
    // The UTF-8 name decodes the same with or without the flag, and the byte that is not valid
    // UTF-8 is read as Windows-1252.
    EXPECT_EQ(names, QStringList({"plain.txt", cafe, cafe, QString::fromUtf8("caf\xc3\xa9.txt")}));
    ZipEntryInfo count;
    ASSERT_EQ(GetZipEntry(zip, -1, count), ZipOk);
    EXPECT_EQ(count.index, 4);
    // The count query fills only the index; the name stays empty and the size zero.
    EXPECT_TRUE(count.name.isEmpty());
    EXPECT_EQ(count.uncompressedSize, 0);
    EXPECT_EQ(CloseZipArchive(zip), ZipOk);
}

TEST_F(ZipRead, NameLongerThanTheBufferFails)
{
    const QByteArray longName = QByteArray(150, 'a') + "/" + QByteArray(150, 'b');
    // A 259-byte name is accepted while one of 150 + 1 + 150 = 301 bytes is refused.
    const QByteArray bytes = makeZip({{QByteArray(259, 'n'), "fits"}, {longName, "too long"}});
    ZipHandle* zip = OpenZipArchive(ZipTarget::fromMemory(bytes.constData(), bytes.size()), root());
    ASSERT_NE(zip, nullptr);
    ZipEntryInfo info;
    EXPECT_EQ(GetZipEntry(zip, 0, info), ZipOk);
    EXPECT_EQ(info.name.size(), 259);
    EXPECT_EQ(GetZipEntry(zip, 1, info), ZipEntryRefused);
    // Extraction refuses the entry too, and the listing shows nothing was written.
    EXPECT_EQ(ExtractZipEntry(zip, 1, ZipTarget::fromFileName("a/b")), ZipEntryRefused);
    EXPECT_TRUE(listTree(root()).isEmpty());
    EXPECT_EQ(CloseZipArchive(zip), ZipOk);
}

// The high 16 bits of the external attributes hold a Unix mode and the low bits DOS attributes;
// each case sets one or both.
TEST_F(ZipRead, AttributesFromExternalAttributes)
{
    struct Case {
        const char* name;
        quint32 external;
        quint32 attributes;
    } cases[] = {
        {"rw.txt", 0100644u << 16, ZipAttrNormal},
        {"ro.txt", 0100444u << 16, ZipAttrNormal | ZipAttrReadOnly},
        {"dir/", kUnixDir, ZipAttrNormal | ZipAttrDirectory},
        {"unixdir/", 0040755u << 16, ZipAttrNormal | ZipAttrDirectory},
        {"dos.txt", 0x20 | 0x2 | 0x4,
         ZipAttrNormal | ZipAttrArchive | ZipAttrHidden | ZipAttrSystem | ZipAttrReadOnly},
        {"dosro.txt", (0100644u << 16) | 0x1, ZipAttrNormal | ZipAttrReadOnly},
    };
    std::vector<EntrySpec> specs;
    for (const Case& c : cases)
        specs.push_back(EntrySpec(c.name, {}, c.external));
    const auto entries = listMade(specs);
    ASSERT_EQ(entries.size(), std::size(cases));
    for (size_t i = 0; i < entries.size(); ++i)
        EXPECT_EQ(entries[i].attributes, cases[i].attributes) << cases[i].name;
}

TEST_F(ZipRead, TimesFromDosFieldsOrTheUtBlock)
{
    const QDateTime dos(QDate(2020, 6, 15), QTime(10, 30, 20));
    const qint32 modified = 1600000000;
    const qint32 accessed = 1600000100;
    const qint32 created = 1500000000;
    // Times from the block are Unix seconds and compare as UTC; times from the DOS fields are
    // local.
    auto utc = [](qint32 t) { return QDateTime::fromSecsSinceEpoch(t, Qt::UTC); };
    // A foreign block first: the walk must step over it to the "UT" one.
    const QByteArray foreign = QByteArray("\x0a\x00\x04\x00"
                                          "abcd",
                                          8);
    struct Case {
        const char* name;
        QByteArray extra;
        QDateTime modification, access, creation;
    } cases[] = {
        {"none", {}, dos, dos, dos},
        {"modification only", utBlock(1, {modified}), utc(modified), dos, dos},
        {"all three", foreign + utBlock(7, {modified, accessed, created}), utc(modified),
         utc(accessed), utc(created)},
        {"flags past the block", utBlock(7, {modified}), utc(modified), dos, dos},
        {"block past the field", utBlock(3, {modified, accessed}).left(11), utc(modified), dos, dos},
        {"header only", QByteArray("UT\x05\x00", 4), dos, dos, dos},
    };
    std::vector<EntrySpec> specs;
    for (const Case& c : cases)
        specs.push_back(EntrySpec(c.name, "x").withExtra(c.extra));
    const auto entries = listMade(specs);
    ASSERT_EQ(entries.size(), std::size(cases));
    for (size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(entries[i].modificationTime, cases[i].modification);
        EXPECT_EQ(entries[i].accessTime, cases[i].access);
        EXPECT_EQ(entries[i].creationTime, cases[i].creation);
    }
}

// Entries of one archive share the look-up of their hour; each still gets its own time.
TEST_F(ZipRead, DosTimesAcrossHoursAndDays)
{
    // Crossing and going back across hour and day boundaries, then repeating the first time,
    // checks that a shared hour look-up never leaks into another entry; 1980-01-01 and 2107-12-31
    // are the ends of the DOS date range, and all seconds are even for its two-second steps.
    const QDateTime times[] = {
        {QDate(2020, 6, 15), QTime(10, 30, 20)},
        {QDate(2020, 6, 15), QTime(10, 59, 58)},
        {QDate(2020, 6, 15), QTime(11, 0, 0)},
        {QDate(2020, 6, 15), QTime(10, 0, 2)},
        {QDate(2020, 12, 31), QTime(23, 59, 58)},
        {QDate(1980, 1, 1), QTime(0, 0, 0)},
        {QDate(2107, 12, 31), QTime(23, 59, 58)},
        {QDate(2020, 6, 15), QTime(10, 30, 20)},
    };
    std::vector<EntrySpec> specs;
    for (const QDateTime& time : times) {
        EntrySpec spec("e" + QByteArray::number(int(specs.size())), "x");
        spec.year = time.date().year();
        spec.month = time.date().month();
        spec.day = time.date().day();
        spec.hour = time.time().hour();
        spec.minute = time.time().minute();
        spec.second = time.time().second();
        specs.push_back(spec);
    }
    const auto entries = listMade(specs);
    ASSERT_EQ(entries.size(), std::size(times));
    for (size_t i = 0; i < entries.size(); ++i)
        EXPECT_EQ(entries[i].modificationTime, times[i]) << i;
}

TEST_F(ZipRead, TimesWrittenByZip)
{
    writeFile(dir.filePath("in/f.txt"), "content");
    const QString file = dir.filePath("in/f.txt");
    // An even epoch second, so the two-second DOS fields can still hold it exactly.
    run("touch", {"-m", "-d", "@1400000000", file});
    run("touch", {"-a", "-d", "@1400001234", file});
    // -X leaves out zip's extra fields, so this archive has only the DOS time.
    run("zip", {"-q", "-X", dir.filePath("without-ut.zip"), "f.txt"}, dir.filePath("in"));
    run("zip", {"-q", dir.filePath("with-ut.zip"), "f.txt"}, dir.filePath("in"));

    ZipEntryInfo info;
    ZipHandle* zip = OpenZipArchive(ZipTarget::fromFileName(dir.filePath("with-ut.zip")), root());
    ASSERT_NE(zip, nullptr);
    ASSERT_EQ(GetZipEntry(zip, 0, info), ZipOk);
    EXPECT_EQ(info.modificationTime.toSecsSinceEpoch(), 1400000000);
    // Reading the file may move its access time; it still comes from the block.
    EXPECT_GE(info.accessTime.toSecsSinceEpoch(), 1400001234);
    // Seven bytes of "content".
    EXPECT_EQ(info.uncompressedSize, 7);
    EXPECT_EQ(CloseZipArchive(zip), ZipOk);

    zip = OpenZipArchive(ZipTarget::fromFileName(dir.filePath("without-ut.zip")), root());
    ASSERT_NE(zip, nullptr);
    ASSERT_EQ(GetZipEntry(zip, 0, info), ZipOk);
    // The DOS time is local and counts in two-second steps.
    EXPECT_EQ(info.modificationTime.toSecsSinceEpoch(), 1400000000);
    EXPECT_EQ(info.accessTime, info.modificationTime);
    EXPECT_EQ(info.creationTime, info.modificationTime);
    EXPECT_EQ(CloseZipArchive(zip), ZipOk);
}

TEST_F(ZipRead, RepeatedInformationComesFromTheCache)
{
    // Three entries named a, b and c, holding 1, 2 and 3 bytes, so a cached answer can be checked
    // by name and size.
    QByteArray bytes = makeZip({{"a", "1"}, {"b", "22"}, {"c", "333"}});
    ZipHandle* zip = OpenZipArchive(ZipTarget::fromMemory(bytes.constData(), bytes.size()), root());
    ASSERT_NE(zip, nullptr);
    ZipEntryInfo first;
    ASSERT_EQ(GetZipEntry(zip, 2, first), ZipOk);
    bytes.fill('\0'); // the archive is gone; only a cached answer can still be right
    ZipEntryInfo again;
    ASSERT_EQ(GetZipEntry(zip, 2, again), ZipOk);
    EXPECT_EQ(again.name, "c");
    EXPECT_EQ(again.uncompressedSize, 3);
    EXPECT_EQ(again.modificationTime, first.modificationTime);
    EXPECT_EQ(CloseZipArchive(zip), ZipOk);
}

// Every index past a break in the central directory once walked all the entries before it
// again: 16,000 entries took minutes. Each entry now costs the same at any size.
TEST_F(ZipRead, DirectoryClaimingTwiceItsEntriesFailsInLinearWork)
{
    // Measures the bytes read per directory index for an archive whose end record claims twice its
    // real entries.
    auto bytesPerEntry = [&](int entries) {
        std::vector<EntrySpec> specs;
        for (int i = 0; i < entries; ++i)
            specs.push_back(EntrySpec("d/f" + QByteArray::number(i), "x").stored());
        QByteArray bytes = makeZip(specs);
        // No archive comment, so the end record is the last 22 bytes; +8 and +10 are its two entry
        // counts, and 2 × 16000 = 32000 still fits 16 bits.
        const qsizetype end = bytes.size() - 22; // both entry counts of the end record
        qToLittleEndian<quint16>(quint16(2 * entries), bytes.data() + end + 8);
        qToLittleEndian<quint16>(quint16(2 * entries), bytes.data() + end + 10);
        const QString path = dir.filePath(QString::number(entries) + ".zip");
        writeFile(path, bytes);
        QTemporaryDir out;

        const qint64 before = bytesReadSoFar();
        // Extraction below uses relative names, which land under this root.
        ZipHandle* zip = OpenZipArchive(ZipTarget::fromFileName(path), out.path());
        EXPECT_NE(zip, nullptr);
        ZipEntryInfo count;
        EXPECT_EQ(GetZipEntry(zip, -1, count), ZipOk);
        EXPECT_EQ(count.index, 2 * entries);
        QList<int> results;
        for (int i = 0; i < count.index; ++i) {
            ZipEntryInfo info;
            int result = GetZipEntry(zip, i, info);
            if (result == ZipOk)
                result = ExtractZipEntry(zip, i, ZipTarget::fromFileName(info.name));
            results << result;
        }
        EXPECT_EQ(CloseZipArchive(zip), ZipOk);
        const double perEntry = double(bytesReadSoFar() - before) / count.index;
        EXPECT_EQ(results.count(ZipOk), entries);
        EXPECT_EQ(results.count(ZipHeaderCorrupt), entries);
        // The first failure is at index `entries`, right where the real entries end.
        EXPECT_EQ(results.indexOf(ZipHeaderCorrupt), entries);
        // One file per real entry plus the "d" folder.
        EXPECT_EQ(listTree(out.path()).size(), entries + 1);
        return perEntry;
    };
    // Fails early where the counter is unavailable, such as off Linux.
    ASSERT_GE(bytesReadSoFar(), 0);
    const double few = bytesPerEntry(2000);
    const double many = bytesPerEntry(16000);
    // Work per entry must stay about the same at eight times the entries; work that grows with the
    // entry count would raise it several times over.
    EXPECT_LT(many, few * 1.5) << "bytes read per entry: " << few << " for 2,000, " << many << " for 16,000";
}

} // namespace
