/*
 * Tests assorted platform helpers: safeFormat's handling of specifiers, code page decoding and the
 * UTF-8 validator, whole-file reads and atomic writes with their temporary files, folder listing,
 * colour byte order and the program folder override. Each test that touches files works in its own
 * temporary folder. The code page checks also show that a converter reused after a cut or shifted
 * input starts afresh.
 */
#include "platform/CodePage.h"
#include "platform/Colour.h"
#include "platform/ProgramFolder.h"
#include "platform/SafeFormat.h"
#include "platform/TextFile.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <sys/stat.h>
#include <ios>

using namespace platform;

// Only %s and %d take an argument, and either one takes a text or a number. %% gives one %, and
// other specifiers, or any beyond the supplied arguments, are copied as written, so "%d%d%s" with
// one argument gives "7%d%s".
TEST(SafeFormat, HostileTextsGiveDefinedOutput)
{
    struct Case {
        QString format;
        QString expected;
    };
    const Case cases[] = {
        {"%n", "%n"},
        {"%d%d%s", "7%d%s"},
        {"%", "%"},
        {"100%", "100%"},
        {"%%d", "%d"},
        {"%x %p %08d", "%x %p %08d"},
        {"a %s b", "a 7 b"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(safeFormat(c.format, {7}), c.expected) << c.format.toStdString();
    EXPECT_EQ(safeFormat("%s has %d pages", {QStringLiteral("site"), 12}), QStringLiteral("site has 12 pages"));
    // An argument's own percent signs are inserted as text and never read as specifiers.
    EXPECT_EQ(safeFormat("%s", {QStringLiteral("%d%s%n")}), QStringLiteral("%d%s%n"));
}

TEST(CodePage, DecodesKnownPagesAndRefusesInvalidBytes)
{
    QString text;
    ASSERT_TRUE(decodeCodePage(936, QByteArray("\xC4\xE3\xBA\xC3"), &text));
    EXPECT_EQ(text, QStringLiteral("你好"));
    ASSERT_TRUE(decodeCodePage(932, QByteArray("\x82\xB1\x82\xF1"), &text));
    EXPECT_EQ(text, QStringLiteral("こん"));
    EXPECT_FALSE(decodeCodePage(65001, QByteArray("\xC3\x28"), &text));
    // A failed decode leaves text empty rather than holding the previous result.
    EXPECT_TRUE(text.isEmpty());
    EXPECT_FALSE(decodeCodePage(12345, "abc", &text));
    // Built with an explicit length of 6, so the zero byte stays in the input instead of ending
    // the literal.
    ASSERT_TRUE(decodeCodePage(65001, QByteArray("\xEF\xBB\xBF"
                                                 "A\0B",
                                                 6),
                               &text));
    EXPECT_EQ(text, QStringView(u"\uFEFFA\0B", 4).toString()) << "the mark and a zero stay, as iconv keeps them";
    // Converters are kept: one left inside a sequence, or in a shifted state, starts afresh.
    EXPECT_FALSE(decodeCodePage(932, QByteArray("\x82"), &text));
    ASSERT_TRUE(decodeCodePage(932, QByteArray("\x82\xB1"), &text));
    EXPECT_EQ(text, QStringLiteral("こ"));
    ASSERT_TRUE(decodeCodePage(50220, QByteArray("\x1B$B\x24\x33"), &text));
    EXPECT_EQ(text, QStringLiteral("こ"));
    // Plain letters after a call that switched the page's state still decode as themselves.
    ASSERT_TRUE(decodeCodePage(50220, QByteArray("AB"), &text));
    EXPECT_EQ(text, QStringLiteral("AB"));
    // decodeAnsi reads valid UTF-8 as UTF-8. As the second check shows, other bytes go through a
    // single-byte page.
    EXPECT_EQ(decodeAnsi("caf\xC3\xA9"), QStringLiteral("café"));
    EXPECT_EQ(decodeAnsi("caf\xE9 \x80"), QStringLiteral("café €"));
}

TEST(CodePage, Utf8ValidatorBoundaries)
{
    struct Case {
        QByteArray bytes;
        bool valid;
    };
    const Case cases[] = {
        {"", true},
        {"\xC2\x80", true}, // smallest 2-byte form
        {"\xC0\xAF", false}, // overlong "/"
        {"\xC1\xBF", false},
        {"\xE0\x80\xAF", false}, // overlong in 3 bytes
        {"\xE0\xA0\x80", true},
        {"\xED\x9F\xBF", true}, // last before the surrogates
        {"\xED\xA0\x80", false}, // a surrogate
        {"\xED\xBF\xBF", false},
        {"\xEF\xBF\xBF", true},
        {"\xF0\x8F\xBF\xBF", false}, // overlong in 4 bytes
        {"\xF0\x90\x80\x80", true},
        {"\xF4\x8F\xBF\xBF", true}, // U+10FFFF
        {"\xF4\x90\x80\x80", false}, // past U+10FFFF
        {"\xF5\x80\x80\x80", false},
        {"\xF8\x88\x80\x80\x80", false}, // 5-byte form
        {"\x80", false}, // lone continuation
        {"a\xC3", false}, // cut at the end
        {"\xE2\x82", false},
        {"\xE2\x28\xA1", false}, // a non-continuation inside
    };
    // The bytes are printed in hex so a failing row is readable.
    for (const Case& c : cases)
        EXPECT_EQ(isValidUtf8(c.bytes), c.valid) << c.bytes.toHex().toStdString();
}

TEST(TextFile, Utf16RoundTripAndAtomicWrite)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("t.dat");
    const QString text = QStringLiteral("<a>x\r\ny 😀</a>");
    // As the prefix check shows, the file starts with a little-endian byte-order mark. The round
    // trip keeps CR LF and a character that needs a surrogate pair.
    ASSERT_TRUE(writeUtf16File(path, text));
    QByteArray bytes;
    ASSERT_TRUE(readWholeFile(path, &bytes));
    EXPECT_TRUE(bytes.startsWith("\xFF\xFE<\0a\0"));
    QString back;
    ASSERT_TRUE(readUtf16File(path, &back));
    EXPECT_EQ(back, text);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"t.dat"}); // no temporary left
    // A missing parent folder is not created, so the write fails.
    EXPECT_FALSE(writeUtf16File(dir.filePath("missing/t.dat"), text));
}

// A small file is held in a buffer until the end: a disk that is full by then still fails the
// write, and the old file stays.
TEST(TextFile, AWriteThatFindsTheDiskFullFailsAndKeepsTheOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("t.dat");
    ASSERT_TRUE(writeFileAtomically(path, "old"));
    bool written = true;
    {
        // The limit lasts only for this block, so the old file is read back after it is lifted.
        const testsupport::FileSizeLimit full(0);
        ASSERT_TRUE(full.isSet());
        written = writeFileAtomically(path, "new");
    }
    EXPECT_FALSE(written);
    QByteArray bytes;
    ASSERT_TRUE(readWholeFile(path, &bytes));
    EXPECT_EQ(bytes, "old");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"t.dat"});
}

TEST(TextFile, AtomicWritesReplaceOrRefuseWholeAndLeaveNoTemporary)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("queue.dat");
    ASSERT_TRUE(writeFileAtomically(path, "first"));
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    ASSERT_TRUE(writeFileAtomically(path, "second"));
    QByteArray bytes;
    ASSERT_TRUE(readWholeFile(path, &bytes));
    EXPECT_EQ(bytes, "second");
    // The owner's, the group's and the others' bits, not what this user may do (root may do all).
    const auto mode = [&path] { return QFile::permissions(path) & 0x7077; };
    EXPECT_EQ(mode(), QFileDevice::ReadOwner | QFileDevice::WriteOwner) << "a replaced file keeps its own mode";
    // An explicit mode argument replaces the file's own mode.
    ASSERT_TRUE(writeFileAtomically(path, "third", QFileDevice::ReadOwner));
    EXPECT_EQ(mode(), QFileDevice::ReadOwner) << "the mode asked for";
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));

    // writeNewFileAtomically refuses an existing target and leaves its contents alone, then
    // creates a file that is absent.
    EXPECT_FALSE(writeNewFileAtomically(path, "new")) << "never over a file that is there";
    ASSERT_TRUE(readWholeFile(path, &bytes));
    EXPECT_EQ(bytes, "third");
    ASSERT_TRUE(writeNewFileAtomically(dir.filePath("Group.dat"), "group"));
    ASSERT_TRUE(readWholeFile(dir.filePath("Group.dat"), &bytes));
    EXPECT_EQ(bytes, "group");

    ASSERT_TRUE(QDir(dir.path()).mkdir("sitemap.xml"));
    QString error;
    // The fourth argument receives a message. A folder in the target's place makes the write fail
    // and fills it.
    EXPECT_FALSE(writeFileAtomically(dir.filePath("sitemap.xml"), "xml", {}, &error)) << "a folder is not replaced";
    EXPECT_FALSE(error.isEmpty());
    // Hidden entries are listed too, since write temporaries have names that start with a dot.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              (QStringList{"Group.dat", "queue.dat", "sitemap.xml"}))
        << "no temporary file is left";
}

TEST(TextFile, TemporaryFilesAreKnownByTheirShapeAndClearedFromTheirFolder)
{
    // A temporary is a dot, the target name, a dot, six letters or digits and .tmp. Five
    // characters, no leading dot, a hyphen or a further suffix each break the shape.
    const struct {
        const char* name;
        bool temporary;
    } cases[] = {
        {".Log.dat.a1B2c3.tmp", true},
        {".sitemap.xml.gz.ZZZZZZ.tmp", true},
        {"Log.dat", false},
        {".Log.dat.a1B2c.tmp", false},
        {"Log.dat.a1B2c3.tmp", false},
        {".Log.dat.a1-2c3.tmp", false},
        {".Log.dat.a1B2c3.tmp.keep", false},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath("sub"));
    QStringList kept;
    for (const auto& c : cases) {
        EXPECT_EQ(isWriteTemporary(QString::fromLatin1(c.name)), c.temporary) << c.name;
        // Each name is written at the top level and in sub, so the removal can be seen to leave
        // the subfolder alone.
        ASSERT_TRUE(writeFileAtomically(dir.filePath(c.name), "x"));
        ASSERT_TRUE(writeFileAtomically(dir.filePath(QStringLiteral("sub/") + c.name), "x"));
        if (!c.temporary)
            kept << c.name;
    }
    QStringList listed;
    // The listing returned is of what stays in the folder after the temporaries are removed.
    const auto listing = removeWriteTemporaries(dir.path());
    ASSERT_TRUE(listing);
    for (const FolderEntry& entry : *listing)
        listed << entry.name;
    // The subfolder is neither a temporary nor removed, so it is expected in both lists.
    kept << "sub";
    kept.sort();
    QStringList left = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    left.sort();
    EXPECT_EQ(left, kept);
    listed.sort();
    EXPECT_EQ(listed, kept) << "what is left is what it tells";
    // Every row, temporaries included, is still in sub: only the named folder is cleared.
    EXPECT_EQ(QDir(dir.filePath("sub")).entryList(QDir::Files | QDir::Hidden).size(), qsizetype(std::size(cases)))
        << "only the folder's own";
}

TEST(TextFile, FolderListingTellsFoldersFromEverythingElse)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath("folder") && QDir(dir.path()).mkpath(".hidden folder"));
    ASSERT_TRUE(writeFileAtomically(dir.filePath("file"), "x"));
    // Links are classed by their target. One to a folder counts as a folder; one to a file, or to
    // nothing, does not.
    ASSERT_TRUE(QFile::link(dir.filePath("folder"), dir.filePath("link to folder")));
    ASSERT_TRUE(QFile::link(dir.filePath("file"), dir.filePath("link to file")));
    ASSERT_TRUE(QFile::link(dir.filePath("gone"), dir.filePath("link to nothing")));
    std::map<QString, bool> listed;
    const auto listing = listFolder(dir.path());
    ASSERT_TRUE(listing);
    for (const FolderEntry& entry : *listing)
        listed[entry.name] = entry.isFolder;
    const std::map<QString, bool> expected{{"folder", true}, {".hidden folder", true}, {"file", false}, {"link to folder", true}, {"link to file", false}, {"link to nothing", false}};
    EXPECT_EQ(listed, expected);
    // A folder that cannot be read is told apart from an empty one.
    ASSERT_TRUE(QDir(dir.path()).mkpath("empty"));
    const auto empty = listFolder(dir.filePath("empty"));
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->empty());
    // A missing path and a path to a file give no listing, unlike the empty folder's empty one.
    EXPECT_FALSE(listFolder(dir.filePath("missing")));
    EXPECT_FALSE(listFolder(dir.filePath("file")));
}

TEST(TextFile, RegularFileReadTakesOnlyARegularFileWhole)
{
    QTemporaryDir dir;
    QByteArray big(70000, 'b');
    big[0] = 'a';
    ASSERT_TRUE(writeFileAtomically(dir.filePath("big"), big));
    ASSERT_TRUE(writeFileAtomically(dir.filePath("empty"), QByteArray()));
    ASSERT_TRUE(QFile::link(dir.filePath("big"), dir.filePath("link")));
    // A named pipe with no writer. Opening it for reading would block, so the NotAFile result
    // shows it is refused without being opened that way.
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath("pipe")).constData(), 0600), 0);
    struct Case {
        const char* name;
        RegularFileRead expected;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"big", RegularFileRead::Whole, big},
        {"empty", RegularFileRead::Whole, QByteArray()},
        {"link", RegularFileRead::Whole, big},
        {"pipe", RegularFileRead::NotAFile, "untouched"}, // nobody writes to it: never waited for
        {"missing", RegularFileRead::NotAFile, "untouched"},
        {".", RegularFileRead::NotAFile, "untouched"},
    };
    for (const Case& c : cases) {
        // The buffer starts as "untouched", so the rows can show that a refused read does not
        // alter it.
        QByteArray bytes("untouched");
        EXPECT_EQ(readRegularFile(dir.filePath(c.name), &bytes), c.expected) << c.name;
        EXPECT_EQ(bytes, c.bytes) << c.name;
    }
}

TEST(Colour, ConvertsBetweenRedLowAndQtOrder)
{
    // Worked row: 0x00123456 holds red 0x56, green 0x34 and blue 0x12. In Qt's order, with alpha
    // set to 0xFF, that becomes 0xFF563412.
    const struct {
        std::uint32_t ref; // 0x00BBGGRR
        std::uint32_t rgb; // 0xAARRGGBB
    } cases[] = {
        {0x000000FF, 0xFFFF0000},
        {0x0000FF00, 0xFF00FF00},
        {0x00FF0000, 0xFF0000FF},
        {0x00123456, 0xFF563412},
        {0x00000000, 0xFF000000},
        {0x00FFFFFF, 0xFFFFFFFF},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(rgbFromColorRef(c.ref), c.rgb) << std::hex << c.ref;
        EXPECT_EQ(colorRefFromRgb(c.rgb), c.ref) << std::hex << c.rgb;
    }
    EXPECT_EQ(rgbFromColorRef(0x02123456), 0xFF563412u) << "the top byte of a stored colour is no part of it";
    EXPECT_EQ(colorRefFromRgb(0x80563412), 0x00123456u) << "Qt's alpha is not stored";
    // makeColorRef puts red in the low byte: (1, 2, 3) gives 0x00030201.
    EXPECT_EQ(makeColorRef(1, 2, 3), 0x00030201u);
}

TEST(ProgramFolder, OverrideAndRelativeRule)
{
    QTemporaryDir dir;
    const QString real = programFolder();
    // The folder ends in a slash, with or without an override.
    EXPECT_TRUE(real.endsWith('/'));
    setProgramFolderOverride(dir.path());
    EXPECT_EQ(programFolder(), dir.path() + '/');
    EXPECT_EQ(resolveInProgramFolder("Settings.ini"), dir.path() + "/Settings.ini");
    // An absolute path is returned unchanged; only a relative one is joined to the program folder.
    EXPECT_EQ(resolveInProgramFolder("/etc/x.ini"), QStringLiteral("/etc/x.ini"));
    setProgramFolderOverride(QString());
    EXPECT_EQ(programFolder(), real);
}
