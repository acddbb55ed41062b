/*
 * Tests saving and loading the site and group tables in their archive form, byte for byte,
 * together with the file handling around them. Missing folders and files are created holding an
 * empty table, a load that creates the file must not undo a save made at the same moment, and a
 * damaged file is renamed aside with the map left as it was. The last test covers the string array
 * encoding, checking its length forms and its errors.
 */
#include "tormise/ftp/ObjectArchive.h"
#include "tormise/ftp/SiteRecords.h"

#include "platform/TextFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// Builds the expected bytes of a stored string: three fixed bytes, a one-byte length, then each
// character followed by a zero byte, so wide("a") is FF FE FF 01 61 00; the single length byte
// limits it to short ASCII text.
QByteArray wide(const char* ascii)
{
    QByteArray out("\xFF\xFE\xFF", 3);
    out.append(char(std::strlen(ascii)));
    for (const char* p = ascii; *p; ++p)
        out.append(*p).append('\0');
    return out;
}

QByteArray u32(std::uint32_t v)
{
    // Copies the four bytes in host order, so u32(21) is 15 00 00 00 on a little-endian host.
    return QByteArray(reinterpret_cast<const char*>(&v), 4);
}

std::unique_ptr<CFtpSiteInfo> site(const QString& name, const QString& host)
{
    auto s = std::make_unique<CFtpSiteInfo>();
    s->name = name;
    s->address = host;
    return s;
}

} // namespace

TEST(SiteFiles, TwoSitesByteForByteWithTheClassNamedOnce)
{
    CFtpSiteMap map;
    map.SetAt("a", site("a", "h1"));
    auto b = site("b", "h2");
    b->user = "u";
    b->password = "p";
    b->port = 2121;
    b->passive = 0;
    map.SetAt("b", std::move(b));
    QTemporaryDir dir;
    const QString path = dir.filePath("tree.dat");
    ASSERT_EQ(SaveSiteTable(map, path), SiteFileResult::Ok);

    // The class name is spelled out only in the first record; the second record starts with a
    // two-byte marker instead. Site a shows the defaults: remote path "/", empty fields and the
    // numbers 0, 1, 1, 21, of which b changes the third and fourth through passive and port.
    QByteArray expected("\x02\x00", 2);
    expected += wide("a") + QByteArray("\xFF\xFF\x01\x00\x0C\x00", 6) + "CFtpSiteInfo";
    expected += wide("a") + wide("h1") + wide("/") + wide("") + wide("") + wide("");
    expected += u32(0) + u32(1) + u32(1) + u32(21) + wide("Ftp Sites");
    expected += wide("b") + QByteArray("\x01\x80", 2);
    expected += wide("b") + wide("h2") + wide("/") + wide("") + wide("u") + wide("p");
    expected += u32(0) + u32(1) + u32(0) + u32(2121) + wide("Ftp Sites");
    QByteArray bytes;
    ASSERT_TRUE(platform::readWholeFile(path, &bytes));
    EXPECT_EQ(bytes.toHex(), expected.toHex());
    // The file, which holds the password field, must be unreadable by group and others.
    EXPECT_EQ(QFileInfo(path).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);

    CFtpSiteMap back;
    back.SetAt("b", site("b", "old")); // loading replaces an existing key
    ASSERT_EQ(LoadSiteTable(path, back), SiteFileResult::Ok);
    ASSERT_EQ(back.GetCount(), 2);
    const CFtpSiteInfo* a = back.Lookup("a");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->remotePath, "/");
    EXPECT_EQ(a->group, "Ftp Sites");
    EXPECT_EQ(a->anonymous, 0);
    EXPECT_EQ(a->lowercase, 1);
    EXPECT_EQ(a->passive, 1);
    // The port text comes from the stored port, 21 here.
    EXPECT_EQ(a->GetPortText(), "21");
    EXPECT_EQ(back.Lookup("b")->address, "h2");
    EXPECT_EQ(back.Lookup("b")->port, 2121);
}

TEST(SiteFiles, MissingFolderIsCreatedWithAnEmptyTable)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("ftp/parameter/grp.dat");
    CFtpGroupMap groups;
    // Created means the folders and the file were missing and an empty table, two zero bytes, was
    // written.
    EXPECT_EQ(LoadGroupTable(path, groups), SiteFileResult::Created);
    EXPECT_TRUE(groups.IsEmpty());
    QByteArray bytes;
    ASSERT_TRUE(platform::readWholeFile(path, &bytes));
    EXPECT_EQ(bytes, QByteArray("\x00\x00", 2));

    auto g = std::make_unique<CFtpSiteGroupInfo>();
    // A non-ASCII name checks that characters beyond ASCII survive the round trip.
    g->name = QStringLiteral("Группа");
    const QString key = g->name;
    groups.SetAt(key, std::move(g));
    ASSERT_EQ(SaveGroupTable(groups, path), SiteFileResult::Ok);
    CFtpGroupMap back;
    ASSERT_EQ(LoadGroupTable(path, back), SiteFileResult::Ok);
    ASSERT_TRUE(back.Lookup(QStringLiteral("Группа")));
    EXPECT_EQ(back.Lookup(QStringLiteral("Группа"))->GetGroupName(), QStringLiteral("Группа"));
}

TEST(SiteFiles, ALoadCreatingTheFileNeverOverwritesASaveMadeMeanwhile)
{
    QTemporaryDir dir;
    CFtpSiteMap saved;
    saved.SetAt("kept", site("kept", "h"));
    // Each round uses a fresh folder so the loader may find no file; both threads spin on go so
    // they start as close together as possible.
    for (int round = 0; round < 200; ++round) {
        const QString path = dir.filePath(QStringLiteral("r%1/tree.dat").arg(round));
        QDir().mkpath(QFileInfo(path).absolutePath());
        std::atomic<bool> go{false};
        std::thread loader([&] {
            while (!go.load()) {}
            CFtpSiteMap empty;
            const SiteFileResult loaded = LoadSiteTable(path, empty);
            // The loader may find the file missing or already saved, so both results pass; what
            // matters is the check after both threads end.
            EXPECT_TRUE(loaded == SiteFileResult::Ok || loaded == SiteFileResult::Created);
        });
        std::thread saver([&] {
            while (!go.load()) {}
            EXPECT_EQ(SaveSiteTable(saved, path), SiteFileResult::Ok);
        });
        go = true;
        loader.join();
        saver.join();
        CFtpSiteMap back;
        ASSERT_EQ(LoadSiteTable(path, back), SiteFileResult::Ok);
        ASSERT_NE(back.Lookup("kept"), nullptr) << "round " << round;
    }
}

TEST(SiteFiles, DamagedFilesAreSetAsideNeverACrash)
{
    CFtpSiteMap map;
    map.SetAt("a", site("a", "h"));
    map.SetAt("b", site("b", "h"));
    QTemporaryDir dir;
    const QString good = dir.filePath("good.dat");
    ASSERT_EQ(SaveSiteTable(map, good), SiteFileResult::Ok);
    QByteArray bytes;
    ASSERT_TRUE(platform::readWholeFile(good, &bytes));

    QList<QByteArray> damaged;
    // Cuts at one, five and twenty bytes and at one short of the end each leave a record
    // incomplete.
    for (int cut : {1, 5, 20, int(bytes.size()) - 1})
        damaged << bytes.left(cut);
    damaged << QByteArray("\xFF\xFF\xFF\xFF\xFF\xFF", 6); // a huge count with nothing behind it
    QByteArray wrongClass = bytes;
    // The altered class name keeps its length, so only the name check can reject it.
    wrongClass.replace("CFtpSiteInfo", "CFtpSiteInfX");
    damaged << wrongClass << bytes + "junk";
    QByteArray objectRef = bytes;
    // Replaces each occurrence of that two-byte sequence, so the second record no longer starts
    // with the marker shown in the first test.
    objectRef.replace(QByteArray("\x01\x80", 2), QByteArray("\x02\x00", 2));
    damaged << objectRef;

    for (const QByteArray& d : damaged) {
        const QString path = dir.filePath("tree.dat");
        // The same path is reused; it is written afresh each round after the previous load moved
        // it aside.
        ASSERT_TRUE(platform::writeFileAtomically(path, d));
        CFtpSiteMap loaded;
        loaded.SetAt("keep", site("keep", "x"));
        // The map must still hold only "keep", so a failed load adds nothing, and the file is
        // moved to the ".damaged" name.
        EXPECT_EQ(LoadSiteTable(path, loaded), SiteFileResult::Damaged) << d.toHex().toStdString();
        EXPECT_EQ(loaded.GetCount(), 1);
        EXPECT_FALSE(QFile::exists(path));
        EXPECT_TRUE(QFile::exists(path + ".damaged"));
    }
}

TEST(StringArrayArchive, RoundTripAndLengthForms)
{
    // Lengths 0, 300 and 70000 cross the one-byte and two-byte ranges, so each length form is
    // written; the last string is also non-ASCII.
    const QStringList list{"", "Upload \"a\" \"/b\" \"site\"", QString(300, 'x'), QString(70000, QChar(0x4E2D))};
    const QByteArray bytes = encodeStringArray(list);
    EXPECT_EQ(bytes.left(6), QByteArray("\x04\x00\xFF\xFE\xFF\x00", 6));
    EXPECT_EQ(decodeStringArray(bytes), list);
    EXPECT_EQ(encodeStringArray({}), QByteArray("\x00\x00", 2));
    // One missing byte, or a count of five with no strings behind it, throws ArchiveError rather
    // than returning a partial list.
    EXPECT_THROW(decodeStringArray(bytes.left(bytes.size() - 1)), ArchiveError);
    EXPECT_THROW(decodeStringArray(QByteArray("\x05\x00", 2)), ArchiveError);
}
