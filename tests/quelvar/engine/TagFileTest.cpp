/*
 * Tests for CNFileDat, which keeps values between `<Tag>` and `</Tag>` pairs in one text and
 * writes it to disk as UTF-16LE with a byte order mark. Each test opens a file through Open with
 * CreateNew or OpenExisting, then changes values with SetValue. It reads them back with GetValue,
 * GetInt or Text, and commits them with Save. Expected bytes come from markedUtf16Le in the helper
 * header, not from the class under test. The fixture gives every test its own temporary folder, so
 * names never clash between tests and folder listings can show that Save leaves nothing extra
 * behind.
 */
#include "quelvar/engine/TagFile.h"

#include "tests/quelvar/engine/TagFileTestBytes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <climits>

namespace {

// Keys are passed whole, angle brackets included. OnlyTagShapedKeysAreUsed shows that a key
// without this shape is refused.
const QString kName = QStringLiteral("<Sitemap_Name>");
const QString kUrl = QStringLiteral("<Sitemap_URL>");
const QString kPort = QStringLiteral("<Sitemap_Ftp_Port>");

class TagFileTest : public testing::Test {
protected:
    // Paths default to Product.dat inside this test's own QTemporaryDir, which is removed with its
    // contents when the fixture ends.
    QString path(const QString& name = QStringLiteral("Product.dat")) const { return m_dir.filePath(name); }

    // A file holding exactly these bytes, opened as an existing tag file.
    void openWith(CNFileDat& file, const QByteArray& bytes)
    {
        // An ASSERT inside a void helper returns only from the helper, so a failed write here
        // still lets the calling test carry on with an unopened object.
        ASSERT_TRUE(writeBytes(path(), bytes));
        // Open, SetValue and Save report 1 for success and 0 for failure throughout these tests.
        ASSERT_EQ(file.Open(path(), CNFileDat::OpenExisting), 1);
    }

    QTemporaryDir m_dir;
};

TEST_F(TagFileTest, NewFileGetsMarkAndElementsJoinedByCrLf)
{
    CNFileDat created;
    // CreateNew succeeds only while nothing exists at the path, and it writes nothing yet. The
    // file first appears when Save runs.
    ASSERT_EQ(created.Open(path(), CNFileDat::CreateNew), 1);
    EXPECT_FALSE(QFile::exists(path())) << "made whole by Save, never a file of its mark alone";
    EXPECT_EQ(created.SetValue(kName, QStringLiteral("A")), 1);
    ASSERT_EQ(created.Save(), 1);
    // A new file holds the UTF-16LE mark followed by the single element, with no trailing line
    // break.
    EXPECT_EQ(fileBytes(path()), markedUtf16Le(u"<Sitemap_Name>A</Sitemap_Name>"));

    CNFileDat updated;
    ASSERT_EQ(updated.Open(path(), CNFileDat::OpenExisting), 1);
    EXPECT_EQ(updated.GetValue(kName), QStringLiteral("A"));
    // A tag not yet in the text is appended after the existing text with CR LF between them, so
    // the second Save gives Name and then URL.
    ASSERT_EQ(updated.SetValue(kUrl, QStringLiteral("http://a.example/")), 1);
    ASSERT_EQ(updated.Save(), 1);
    EXPECT_EQ(fileBytes(path()),
              markedUtf16Le(u"<Sitemap_Name>A</Sitemap_Name>\r\n<Sitemap_URL>http://a.example/</Sitemap_URL>"));

    const QString other = m_dir.filePath(QStringLiteral("other.dat"));
    CNFileDat late;
    ASSERT_EQ(late.Open(other, CNFileDat::CreateNew), 1);
    // Something is created at the path between Open and Save. Save must then fail and leave those
    // foreign bytes as they were.
    ASSERT_TRUE(writeBytes(other, "made meanwhile"));
    EXPECT_EQ(late.SetValue(kName, QStringLiteral("B")), 1);
    EXPECT_EQ(late.Save(), 0) << "never over a file that appeared after Open";
    EXPECT_EQ(fileBytes(other), QByteArray("made meanwhile"));
    // QDir::Hidden is included so that a dot-named temporary file left by a failed Save would
    // still show in the listing.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{"other.dat", "Product.dat"}))
        << "no temporary file left";
}

TEST_F(TagFileTest, OpenHonoursItsDisposition)
{
    CNFileDat file;
    // OpenExisting on a missing path fails, and the next check shows it does not create the file
    // either.
    EXPECT_EQ(file.Open(path(), CNFileDat::OpenExisting), 0) << "missing file";
    EXPECT_FALSE(QFile::exists(path()));
    ASSERT_TRUE(writeBytes(path(), markedUtf16Le(u"<Sitemap_Name>Old</Sitemap_Name>")));
    // CreateNew refuses an existing file and leaves its bytes untouched.
    EXPECT_EQ(file.Open(path(), CNFileDat::CreateNew), 0) << "existing file";
    EXPECT_EQ(fileBytes(path()), markedUtf16Le(u"<Sitemap_Name>Old</Sitemap_Name>"));
    EXPECT_EQ(file.Open(path(), 2), 0) << "unknown disposition";
    // A folder path fails under OpenExisting even though something exists there.
    EXPECT_EQ(file.Open(m_dir.path(), CNFileDat::OpenExisting), 0) << "a folder";
}

TEST_F(TagFileTest, TrimsStoredValuesOnlyWhenReplacing)
{
    CNFileDat file;
    ASSERT_EQ(file.Open(path(), CNFileDat::CreateNew), 1);
    // When the tag is absent, SetValue appends the value exactly as given, with its surrounding
    // spaces.
    ASSERT_EQ(file.SetValue(kName, QStringLiteral(" B ")), 1);
    EXPECT_EQ(file.Text(), QStringLiteral("<Sitemap_Name> B </Sitemap_Name>")) << "appended as given";
    // GetValue trims on the way out, so " B " reads as "B" while Text keeps the spaces.
    EXPECT_EQ(file.GetValue(kName), QStringLiteral("B")) << "read trimmed";
    // Replacing an element that already exists stores the trimmed value: the tab, the spaces and
    // the CR LF around C are all dropped.
    ASSERT_EQ(file.SetValue(kName, QStringLiteral("\t C \r\n")), 1);
    EXPECT_EQ(file.Text(), QStringLiteral("<Sitemap_Name>C</Sitemap_Name>")) << "replaced trimmed";
    EXPECT_EQ(file.GetValue(kName), QStringLiteral("C")) << "read from the changed text";
    // GetValue reads the in-memory text, so a value that has been set but not saved is returned at
    // once.
    ASSERT_EQ(file.SetValue(kUrl, QStringLiteral("u")), 1);
    EXPECT_EQ(file.GetValue(kUrl), QStringLiteral("u"));
}

TEST_F(TagFileTest, LooksTagsUpAnywhereInTheText)
{
    struct Case {
        const char16_t* text;
        const char16_t* expectedName;
    };
    // The rows pin down how the lookup behaves. The first open tag is used. Matching is case
    // sensitive. The value begins right after the open tag, so a doubled bracket leaves ">Shop".
    // "</Sitemap_Name >" with a space does not count as a close tag, and a stray later close tag
    // is ignored. A close tag placed before the first open tag gives an empty result even when a
    // proper pair follows.
    const Case cases[] = {
        {u"<Sitemap_Name>Shop</Sitemap_Name>", u"Shop"},
        {u"junk\n<Sitemap_URL>u</Sitemap_URL>  <Sitemap_Name>\r\n Shop \r\n</Sitemap_Name>tail", u"Shop"},
        {u"<Sitemap_Name>First</Sitemap_Name><Sitemap_Name>Second</Sitemap_Name>", u"First"},
        {u"<sitemap_name>lower case</sitemap_name>", u""},
        {u"<Sitemap_Name>no close tag", u""},
        {u"</Sitemap_Name>close before<Sitemap_Name>open", u""},
        {u"</Sitemap_Name><Sitemap_Name>X</Sitemap_Name>", u""},
        {u"<Sitemap_Name1>longer name</Sitemap_Name1><Sitemap_Name>Shop</Sitemap_Name>", u"Shop"},
        {u"<<Sitemap_Name>>Shop</Sitemap_Name>", u">Shop"},
        {u"</Sitemap_Name ><Sitemap_Name>Shop</Sitemap_Name>", u"Shop"},
        {u"<Sitemap_Name>Shop</Sitemap_Name></Sitemap_Name>", u"Shop"},
        {u"", u""},
    };
    for (const Case& c : cases) {
        CNFileDat file;
        // Each row gets a fresh object over a rewritten Product.dat, so no state carries from one
        // row to the next.
        openWith(file, markedUtf16Le(c.text));
        EXPECT_EQ(file.GetValue(kName), QString::fromUtf16(c.expectedName)) << QString::fromUtf16(c.text).toStdString();
    }
}

TEST_F(TagFileTest, GetIntReadsTheLeadingNumber)
{
    struct Case {
        const char16_t* text;
        int expected;
    };
    // GetInt gives -1 only when the open tag is absent. An open tag without a usable close tag
    // gives 0. Otherwise it skips leading spaces and takes one optional sign, then reads digits up
    // to the first non-digit ("21abc" gives 21). No digits, as in "abc" or "+-3", gives 0, and an
    // out-of-range value clamps to INT_MAX or INT_MIN.
    const Case cases[] = {
        {u"<Sitemap_Name>x</Sitemap_Name>", -1}, // tag missing
        {u"<Sitemap_Ftp_Port></Sitemap_Ftp_Port>", 0},
        {u"<Sitemap_Ftp_Port>  2121 </Sitemap_Ftp_Port>", 2121},
        {u"<Sitemap_Ftp_Port>-7</Sitemap_Ftp_Port>", -7},
        {u"<Sitemap_Ftp_Port>+8</Sitemap_Ftp_Port>", 8},
        {u"<Sitemap_Ftp_Port>21abc</Sitemap_Ftp_Port>", 21},
        {u"<Sitemap_Ftp_Port>abc</Sitemap_Ftp_Port>", 0},
        {u"<Sitemap_Ftp_Port>+-3</Sitemap_Ftp_Port>", 0},
        {u"<Sitemap_Ftp_Port>99999999999999999999</Sitemap_Ftp_Port>", INT_MAX},
        {u"<Sitemap_Ftp_Port>-99999999999</Sitemap_Ftp_Port>", INT_MIN},
        {u"<Sitemap_Ftp_Port>21", 0}, // close tag missing
        {u"</Sitemap_Ftp_Port><Sitemap_Ftp_Port>21", 0},
    };
    for (const Case& c : cases) {
        CNFileDat file;
        openWith(file, markedUtf16Le(c.text));
        EXPECT_EQ(file.GetInt(kPort), c.expected) << QString::fromUtf16(c.text).toStdString();
    }
}

TEST_F(TagFileTest, LoadsByTheLeadingBytes)
{
    const QByteArray utf8Name = QStringLiteral("<Sitemap_Name>Caf\u00e9 \u65e5\u672c</Sitemap_Name>").toUtf8();
    // The big-endian sample is built by hand, FE FF and then each unit high byte first, so the
    // expected input does not depend on the class's own encoder.
    QByteArray bigEndian("\xFE\xFF", 2);
    for (QChar c : QStringLiteral("<Sitemap_Name>Caf\u00e9</Sitemap_Name>"))
        bigEndian.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xFF));
    struct Case {
        const char* what;
        QByteArray bytes;
        QString expectedName;
        QString expectedText;
    };
    // The leading bytes decide the decoding: FF FE means UTF-16LE and FE FF means UTF-16BE. With
    // no mark, bytes that are valid UTF-8 read as UTF-8, and a lone E9 falls back to Windows-1252.
    // A UTF-8 mark loads no text at all, and an odd trailing byte after a UTF-16LE body is
    // dropped.
    const Case cases[] = {
        {"UTF-16LE with mark", markedUtf16Le(u"<Sitemap_Name>Caf\u00e9</Sitemap_Name>"), QStringLiteral("Caf\u00e9"), {}},
        {"mark only", QByteArray("\xFF\xFE", 2), {}, QStringLiteral("")},
        {"odd last byte dropped", markedUtf16Le(u"<Sitemap_Name>A</Sitemap_Name>") + 'x', QStringLiteral("A"), {}},
        {"no mark, UTF-8", utf8Name, QStringLiteral("Caf\u00e9 \u65e5\u672c"), {}},
        {"no mark, Windows-1252", QByteArray("<Sitemap_Name>Caf\xE9</Sitemap_Name>"), QStringLiteral("Caf\u00e9"), {}},
        {"UTF-8 mark: not loaded", QByteArray("\xEF\xBB\xBF") + utf8Name, {}, QStringLiteral("")},
        {"UTF-16BE with mark", bigEndian, QStringLiteral("Caf\u00e9"), {}},
        {"empty file", QByteArray(), {}, QStringLiteral("")},
    };
    for (const Case& c : cases) {
        CNFileDat file;
        openWith(file, c.bytes);
        EXPECT_EQ(file.GetValue(kName), c.expectedName) << c.what;
        // A null expectedText means only the looked-up value is checked. QStringLiteral("") is
        // empty but not null, so the rows that give it also require Text to be empty.
        if (!c.expectedText.isNull()) {
            EXPECT_EQ(file.Text(), c.expectedText) << c.what;
        }
    }
}

TEST_F(TagFileTest, SaveReplacesTheFileWholeOrNotAtAll)
{
    CNFileDat file;
    openWith(file, markedUtf16Le(u"<Sitemap_Name>Old</Sitemap_Name>"));
    // The reader opens the file before Save, so it still holds the old file while the new one
    // takes its place.
    QFile reader(path());
    ASSERT_TRUE(reader.open(QIODevice::ReadOnly));
    ASSERT_EQ(file.SetValue(kName, QStringLiteral("New")), 1);
    ASSERT_EQ(file.Save(), 1);
    // A reader that had the file open still sees the old file whole: the new one was renamed
    // into place, not written over it.
    EXPECT_EQ(reader.readAll(), markedUtf16Le(u"<Sitemap_Name>Old</Sitemap_Name>"));
    EXPECT_EQ(fileBytes(path()), markedUtf16Le(u"<Sitemap_Name>New</Sitemap_Name>"));
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Product.dat"}) << "no temporary left";
}

TEST_F(TagFileTest, SaveAfterTheFileWasDeletedFails)
{
    CNFileDat file;
    openWith(file, markedUtf16Le(u"<Sitemap_Name>Old</Sitemap_Name>"));
    // The file is removed after OpenExisting. Save must then fail rather than create the file
    // again.
    ASSERT_TRUE(QFile::remove(path()));
    ASSERT_EQ(file.SetValue(kName, QStringLiteral("New")), 1);
    EXPECT_EQ(file.Save(), 0);
    EXPECT_FALSE(QFile::exists(path())) << "a deleted node stays deleted";

    CNFileDat neverOpened;
    // Save on an object that was never opened fails.
    EXPECT_EQ(neverOpened.Save(), 0);
}

TEST_F(TagFileTest, RobotsTextWithLineBreaksRoundTrips)
{
    const QString tag = QStringLiteral("<Sitemap_Rot_Robots>");
    // These values hold CR LF and blank lines, the same separator that Save puts between elements.
    // The round trip shows that embedded line breaks neither split nor end an element.
    const QString first = QStringLiteral("User-agent: *\r\nDisallow: /cgi-bin/\r\n\r\nSitemap: http://a.example/sitemap.xml");
    const QString second = QStringLiteral("User-agent: *\r\nDisallow:\r\n\r\nSitemap: http://b.example/sitemap.xml");
    {
        CNFileDat file;
        ASSERT_EQ(file.Open(path(), CNFileDat::CreateNew), 1);
        ASSERT_EQ(file.SetValue(kName, QStringLiteral("Shop")), 1);
        ASSERT_EQ(file.SetValue(tag, first), 1);
        ASSERT_EQ(file.SetValue(kUrl, QStringLiteral("http://a.example/")), 1);
        ASSERT_EQ(file.Save(), 1);
    }
    // Each pass reads what the previous pass saved, so the first pass sees first and the second
    // sees second. The URL element that follows must survive both replacements.
    for (const QString& value : {first, second}) {
        CNFileDat file;
        ASSERT_EQ(file.Open(path(), CNFileDat::OpenExisting), 1);
        EXPECT_EQ(file.GetValue(tag), value);
        EXPECT_EQ(file.GetValue(kUrl), QStringLiteral("http://a.example/"));
        ASSERT_EQ(file.SetValue(tag, second), 1);
        ASSERT_EQ(file.Save(), 1);
    }
}

TEST_F(TagFileTest, ValueThatWouldBreakItsFileIsRefused)
{
    const QByteArray original = markedUtf16Le(u"<Sitemap_Name>Shop</Sitemap_Name>\r\n<Sitemap_URL>http://a.example/</Sitemap_URL>");
    // Each value holds something shaped like an open or close tag. SetValue must return 0 and
    // leave Text unchanged.
    const char16_t* hostile[] = {
        u"</Sitemap_Name>",
        u"x</Sitemap_URL>y",
        u"<Sitemap_URL>http://evil.example/</Sitemap_URL>",
        u"<Sitemap_Type>0", // a tag a later save would append
        u"a\r\n<Sitemap_Name>",
    };
    for (const char16_t* value : hostile) {
        // Name already exists and is replaced, while Ftp_Password is absent and would be appended,
        // so both paths of SetValue are checked.
        for (const QString& tag : {kName, QStringLiteral("<Sitemap_Ftp_Password>")}) {
            CNFileDat file;
            openWith(file, original);
            const QString before = file.Text();
            EXPECT_EQ(file.SetValue(tag, QString::fromUtf16(value)), 0) << QString::fromUtf16(value).toStdString();
            EXPECT_EQ(file.Text(), before);
        }
    }

    // Angle brackets that cannot be taken for a tag are ordinary text.
    const char16_t* harmless[] = {u"a < b > c", u"<>", u"</>", u"<a b>", u"p@ss<word", u"x>y<z"};
    // Values such as "<a b>", "</>" and "x>y<z" are accepted, saved and read back unchanged, and
    // the URL element after them still reads intact.
    for (const char16_t* value : harmless) {
        CNFileDat file;
        openWith(file, original);
        ASSERT_EQ(file.SetValue(kName, QString::fromUtf16(value)), 1);
        ASSERT_EQ(file.Save(), 1);
        CNFileDat reread;
        ASSERT_EQ(reread.Open(path(), CNFileDat::OpenExisting), 1);
        EXPECT_EQ(reread.GetValue(kName), QString::fromUtf16(value));
        EXPECT_EQ(reread.GetValue(kUrl), QStringLiteral("http://a.example/"));
    }
}

TEST_F(TagFileTest, OnlyTagShapedKeysAreUsed)
{
    CNFileDat file;
    openWith(file, markedUtf16Le(u"<Sitemap_Name>Shop</Sitemap_Name>"));
    // None of these keys has the `<Name>` shape. SetValue gives 0, GetValue a null QString and
    // GetInt -1, and the text is left untouched.
    for (const QString& tag : {QString(), QStringLiteral("Sitemap_Name"), QStringLiteral("<>"),
                               QStringLiteral("</Sitemap_Name>"), QStringLiteral("<Sitemap_Name")}) {
        EXPECT_EQ(file.SetValue(tag, QStringLiteral("x")), 0) << tag.toStdString();
        EXPECT_EQ(file.GetValue(tag), QString()) << tag.toStdString();
        EXPECT_EQ(file.GetInt(tag), -1) << tag.toStdString();
    }
    EXPECT_EQ(file.Text(), QStringLiteral("<Sitemap_Name>Shop</Sitemap_Name>"));
}

TEST_F(TagFileTest, TagWithoutItsCloseTagIsLeftAlone)
{
    // When the open tag has no close tag after it, SetValue still reports 1 but changes nothing,
    // and it does not append a second element either.
    for (const char16_t* text : {u"<Sitemap_Name>Shop", u"</Sitemap_Name>x<Sitemap_Name>Shop"}) {
        CNFileDat file;
        openWith(file, markedUtf16Le(text));
        EXPECT_EQ(file.SetValue(kName, QStringLiteral("New")), 1);
        EXPECT_EQ(file.Text(), QString::fromUtf16(text));
    }
}

} // namespace
