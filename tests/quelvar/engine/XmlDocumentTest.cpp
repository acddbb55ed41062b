/*
 * Tests XmlDocument in four ways: parsing, where SetText returns whether the text is well-formed
 * and ResultText keeps the first problem found; the per-element position records reached through
 * Element(i); building, where AddElement adds after the current point and
 * EnterElement/LeaveElement move into the last added element and back out; and saving to UTF-8
 * files. Records are numbered from 1, and record 0 stands for the document itself, so top-level
 * elements have parent 0. firstInconsistentRecord checks the shape every parse must leave,
 * including after deep hostile inputs and random edits. A build is checked against a fresh parse
 * of its own text.
 */
#include "quelvar/engine/XmlDocument.h"

#include "platform/TextFile.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/ParamNames.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <ostream>
#include <random>

namespace {

// One parse row: the name used when printing the case, the input, what SetText must return, and
// the exact ResultText, which is empty for a well-formed text.
struct ParseCase {
    const char* name;
    const char* text;
    bool wellFormed;
    const char* result;
};

// gtest prints the case by its name alone, not by its raw input.
void PrintTo(const ParseCase& c, std::ostream* out)
{
    *out << c.name;
}

class XmlParse : public testing::TestWithParam<ParseCase> {};

TEST_P(XmlParse, KeepsTheFirstProblemAsResult)
{
    XmlDocument doc;
    const ParseCase& c = GetParam();
    // SetText both returns the verdict and stores the message, so the two are checked on the same
    // call.
    EXPECT_EQ(doc.SetText(QString::fromUtf8(c.text)), c.wellFormed);
    EXPECT_EQ(doc.ResultText(), QString::fromUtf8(c.result));
}

// Offsets count characters from 0. A mismatch names the end tag one past its "<": in "<a><b></a>"
// the "<" is at 6 but 7 is reported, while b's start tag is given at its "<", 3. An end tag whose
// name matches an open ancestor is a mismatch; a name with no open element at all gives "No start
// tag".
INSTANTIATE_TEST_SUITE_P(Messages, XmlParse, testing::Values(ParseCase{"Empty", "", false, "Empty document"}, ParseCase{"DeclarationOnly", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n", false, "No root element"}, ParseCase{"TwoRoots", "<a/><b/>", false, "Root element has sibling"}, ParseCase{"EndTagOfAnother", "<a><b></a>", false, "End tag 'a' at offset 7 does not match start tag 'b' at offset 3"}, ParseCase{"ElementNotEnded", "<a>", false, "Element 'a' at offset 0 not ended"}, ParseCase{"EndTagAlone", "</a>", false, "No start tag for end tag 'a' at offset 0"}, ParseCase{"CommentNotEnded", "<!-- x", false, "Comment at offset 0 unterminated"}, ParseCase{"NameStartsWithADigit", "<1>", false, "Incorrect tag name character at offset 0"}, ParseCase{"UnknownBangTag", "<a><!x></a>", false, "Incorrect ! tag at offset 3"}, ParseCase{"CommentWithOneDash", "<a><!-x--></a>", false, "Incorrect comment tag at offset 3"}, ParseCase{"UnknownSection", "<a><![x]></a>", false, "Incorrect tag at offset 3"}, ParseCase{"StartTagCut", "<a", false, "Element tag at offset 0 unterminated"}, ParseCase{"EndTagCut", "<a></a", false, "Element end tag at offset 3 unterminated"}, ParseCase{"ProcessingInstructionNotEnded", "<a><?pi x", false, "Processing instruction at offset 3 unterminated"}, ParseCase{"CdataNotEnded", "<a><![CDATA[x", false, "CDATA Section at offset 3 unterminated"}, ParseCase{"DoctypeNotEnded", "<!DOCTYPE a [<!ELEMENT a ANY>", false, "Doctype at offset 0 unterminated"}, ParseCase{"LoneBracket", "<a><", false, "tag at offset 3 unterminated"}, ParseCase{"BrokenTagAfterTheRoot", "<a>x</a><1", false, "tag at offset 8 unterminated"},
                                                             // "/" inside an unquoted value does not make the tag empty.
                                                             ParseCase{"SlashInAnUnquotedValue", "<a href=x/>", false, "Element 'a' at offset 0 not ended"}, ParseCase{"MarkupInQuotedValues", "<a x='1>2' y=\"/>\"><b/>t&amp;</a>", true, ""}, ParseCase{"DoctypeCommentAndCdata", "<?xml version=\"1.0\"?>\r\n<!DOCTYPE a [<!ELEMENT a ANY><!-- > -->]>\r\n<a><![CDATA[<x>]]></a>", true, ""}, ParseCase{"NonAsciiNames", "<\xC3\xA9l\xC3\xA9ment>\xE2\x82\xAC</\xC3\xA9l\xC3\xA9ment>", true, ""}),
                         testsupport::PrintedName());

TEST(XmlParse, ElementWithoutEndTagHandsItsChildrenToItsParent)
{
    XmlDocument doc;
    // Elements are numbered in document order: a=1, b=2, c=3.
    EXPECT_FALSE(doc.SetText(QStringLiteral("<a><b><c/>x</a>")));
    ASSERT_EQ(doc.ElementCount(), 3);
    const XmlElementPos& b = doc.Element(2);
    const XmlElementPos& c = doc.Element(3);
    EXPECT_TRUE(b.flags & XmlElementPos::NoEndTag);
    // b never closes, so its length covers only its three-character start tag, and c is moved up
    // to become a's child.
    EXPECT_EQ(b.length, 3);
    EXPECT_EQ(b.firstChild, 0);
    EXPECT_EQ(b.nextSibling, 3);
    EXPECT_EQ(c.parent, 1);
    EXPECT_EQ(c.level, 2);
    // a spans the whole 15-character text.
    EXPECT_EQ(doc.Element(1).length, 15);
    // A first child's prevSibling points to the last child, so a's children b and c form a ring.
    EXPECT_EQ(doc.Element(doc.Element(1).firstChild).prevSibling, 3); // last child
    // Record 0 carries the flag for the document as a whole.
    EXPECT_TRUE(doc.Element(0).flags & XmlElementPos::IllFormed);
}

TEST(XmlParse, RecordsPositionsOfNestedElements)
{
    XmlDocument doc;
    // Offsets: "<r a=\"1\">" takes 0 to 8, CRLF 9 and 10, "<x>" starts at 11, its content "t" at
    // 14, "</r>" ends at 26, so r is 27 long.
    ASSERT_TRUE(doc.SetText(QStringLiteral("<r a=\"1\">\r\n<x>t</x><y/></r>")));
    ASSERT_EQ(doc.ElementCount(), 3);
    const XmlElementPos& r = doc.Element(1);
    EXPECT_EQ(r.start, 0);
    EXPECT_EQ(r.startTagLength, 9);
    EXPECT_EQ(r.endTagLength, 4);
    EXPECT_EQ(r.length, 27);
    EXPECT_EQ(doc.TagName(1), QStringLiteral("r"));
    const XmlElementPos& x = doc.Element(2);
    EXPECT_EQ(x.start, 11);
    EXPECT_EQ(x.contentStart(), 14);
    EXPECT_EQ(x.contentLength(), 1);
    EXPECT_EQ(x.level, 2);
    EXPECT_TRUE(x.flags & XmlElementPos::FirstChild);
    EXPECT_TRUE(doc.Element(3).isEmpty());
    EXPECT_EQ(x.nextSibling, 3);
}

// Builds a small sitemap from a declaration-only text. The two loc values hold every markup
// character, so the expected output shows which ones get escaped.
QString sitemapLike()
{
    XmlDocument doc;
    EXPECT_FALSE(doc.SetText(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"))); // no root yet
    // AddElement takes the whole inside of the start tag, attributes included.
    EXPECT_TRUE(doc.AddElement(QStringLiteral("urlset xmlns=\"urn:x\"")));
    EXPECT_TRUE(doc.EnterElement());
    for (const char* loc : {"http://h/a?x=1&y=<2>", "http://h/'b\""}) {
        EXPECT_TRUE(doc.AddElement(QStringLiteral("url")));
        EXPECT_TRUE(doc.EnterElement());
        EXPECT_TRUE(doc.AddElement(QStringLiteral("loc"), QString::fromUtf8(loc)));
        EXPECT_TRUE(doc.AddElement(QStringLiteral("lastmod")));
        EXPECT_TRUE(doc.LeaveElement());
    }
    EXPECT_TRUE(doc.LeaveElement());
    return doc.Text();
}

// What every parse must leave, whatever it was given: each record inside the text, starting
// at a "<", inside its parent, at its parent's level + 1, with sibling links that agree.
// What every parse must leave, whatever it was given: each record inside the text, starting
// at a "<", inside its parent, at its parent's level + 1, with sibling links that agree.
// The first broken record is named.
int firstInconsistentRecord(const XmlDocument& doc)
{
    const QString& text = doc.Text();
    // Only records 1 to ElementCount are checked, and record 0 serves as the parent of top-level
    // elements.
    for (int i = 1; i <= doc.ElementCount(); ++i) {
        const XmlElementPos& e = doc.Element(i);
        // Requiring parent < i means parents come before their children, which rules out cycles
        // and keeps Element(e.parent) among the records.
        if (e.start < 0 || e.end() > text.size() || text[e.start] != u'<' || e.startTagLength < 2
            || e.contentLength() < 0 || e.parent < 0 || e.parent >= i)
            return i;
        const XmlElementPos& p = doc.Element(e.parent);
        // The FirstChild flag must be set exactly when the parent names this record as its first
        // child.
        if (e.level != p.level + 1 || bool(e.flags & XmlElementPos::FirstChild) != (p.firstChild == i))
            return i;
        // Parent 0 has no tags, so only a real parent bounds the child between the end of its
        // start tag and the start of its end tag.
        if (e.parent && (e.start < p.contentStart() || e.end() > p.end() - p.endTagLength))
            return i;
        // A next sibling must link back, share the parent and start where this one has ended.
        if (e.nextSibling) {
            const XmlElementPos& n = doc.Element(e.nextSibling);
            if (n.prevSibling != i || n.parent != e.parent || n.start < e.end())
                return i;
        } else if (doc.Element(p.firstChild).prevSibling != i) { // the last child
            return i;
        }
    }
    // 0 means no problem, since checking starts at record 1.
    return 0;
}

struct HostileCase {
    const char* name;
    // The text is a QString because it is built at run time from long repeats.
    QString text;
    const char* result;
};

void PrintTo(const HostileCase& c, std::ostream* out)
{
    *out << c.name;
}

QString repeated(const char* piece, int times)
{
    return QString::fromLatin1(piece).repeated(times);
}

class XmlHostile : public testing::TestWithParam<HostileCase> {};

// Each of these would take hours if reading grew with the square of the depth.
TEST_P(XmlHostile, ReadsInLinearTimeAndKeepsATreeOfWhatItFound)
{
    const HostileCase& c = GetParam();
    XmlDocument doc;
    EXPECT_FALSE(doc.SetText(c.text));
    EXPECT_EQ(doc.ResultText(), QString::fromLatin1(c.result));
    EXPECT_EQ(firstInconsistentRecord(doc), 0);
}

// With three-character "<a>" pieces the last of 300000 starts at 3 × 299999 = 899997, the offset
// the first case expects.
constexpr int kDeep = 300000;

// EndTagsWithoutStartTags: 100000 "<a>" fill 300000 characters, so the first "</b>" is at 300000.
// UnterminatedCommentAfterNesting: 150000 seven-character pieces put "<!--" at 1050000.
// HugeAttributeValue: every ">" sits inside quotes, so a closes with "/>" and b becomes its
// sibling.
INSTANTIATE_TEST_SUITE_P(Deep, XmlHostile, testing::Values(HostileCase{"UnendedNesting", repeated("<a>", kDeep), "Element 'a' at offset 899997 not ended"}, HostileCase{"EndTagClosingAllAboveIt", QStringLiteral("<r>") + repeated("<a>", kDeep) + QStringLiteral("</r>"), "End tag 'r' at offset 900004 does not match start tag 'a' at offset 900000"}, HostileCase{"EndTagsWithoutStartTags", repeated("<a>", kDeep / 3) + repeated("</b>", kDeep / 3), "No start tag for end tag 'b' at offset 300000"}, HostileCase{"UnterminatedCommentAfterNesting", repeated("<a><b/>", kDeep / 2) + QStringLiteral("<!--"), "Comment at offset 1050000 unterminated"}, HostileCase{"HugeAttributeValue", QStringLiteral("<a v=\"") + repeated("x>", kDeep * 3) + QStringLiteral("\"/><b/>"), "Root element has sibling"}),
                         testsupport::PrintedName());

// Random edits of small documents, read under the sanitizers: no crash, no read outside the
// text, and a consistent tree every time. The seed is fixed so a failure repeats.
TEST(XmlHostile, MutatedDocumentsAlwaysGiveAConsistentTree)
{
    // Three starting texts: markup hidden in quoted values, a doctype, a comment, CDATA and a
    // processing instruction; a sitemap shape; and crossed, unclosed nesting.
    const QStringList seeds = {
        QStringLiteral("<?xml version=\"1.0\"?>\r\n<!DOCTYPE r [<!ELEMENT r ANY><!ATTLIST r a CDATA \"x>\">]>\r\n"
                       "<r a='1' b=\"2/>\"><x>t&amp;</x><y/><!-- c --><![CDATA[<z>]]><?pi d?></r>"),
        QStringLiteral("<urlset xmlns=\"urn:x\">\r\n<url>\r\n<loc>http://h/a?b=1&amp;c</loc>\r\n</url>\r\n</urlset>\r\n"),
        QStringLiteral("<a><b><c></a></b><d e=f/>g</d></c>"),
    };
    // Mostly characters that open or close markup pieces, plus line ends and one non-ASCII letter.
    const QString alphabet = QStringLiteral("<>/!?-[]CDAT\"'= \r\naxyz&#;\u00e9");
    std::mt19937 random(20261212);
    // n is at least 1 at every call here, so the modulo is defined.
    auto pick = [&](int n) { return int(random() % unsigned(n)); };
    for (int round = 0; round < 20000; ++round) {
        QString text = seeds[pick(int(seeds.size()))];
        for (int edits = 1 + pick(8); edits > 0; --edits) {
            // at can equal the size, so an insert can land at the end.
            const int at = pick(int(text.size()) + 1);
            switch (pick(4)) {
            case 0: text.insert(at, alphabet[pick(int(alphabet.size()))]); break;
            case 1: text.remove(at, 1 + pick(4)); break;
            // Copies up to 11 characters from a random point; mid gives fewer, or none, near the
            // end.
            case 2: text.insert(at, text.mid(pick(int(text.size()) + 1), pick(12))); break;
            default: text.truncate(at); break;
            }
        }
        XmlDocument doc;
        const bool wellFormed = doc.SetText(text);
        // On failure the mutated text is printed, so the exact input can be read off.
        SCOPED_TRACE(text.toStdString());
        // A well-formed verdict and an empty message must always go together.
        EXPECT_EQ(wellFormed, doc.ResultText().isEmpty());
        // ASSERT stops at the first broken round instead of flooding the output.
        ASSERT_EQ(firstInconsistentRecord(doc), 0);
    }
}

TEST(XmlBuild, WritesOneTagPerLineAndEscapesOnlyMarkup)
{
    // Only &, < and > are escaped; quotes in text stay as they are. An empty element is written
    // self-closed, and every tag line ends in CRLF.
    EXPECT_EQ(sitemapLike(), QStringLiteral(
                                 "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                                 "<urlset xmlns=\"urn:x\">\r\n"
                                 "<url>\r\n"
                                 "<loc>http://h/a?x=1&amp;y=&lt;2&gt;</loc>\r\n"
                                 "<lastmod/>\r\n"
                                 "</url>\r\n"
                                 "<url>\r\n"
                                 "<loc>http://h/'b\"</loc>\r\n"
                                 "<lastmod/>\r\n"
                                 "</url>\r\n"
                                 "</urlset>\r\n"));
}

// A text that could not be read back as XML never reaches the document.
TEST(XmlBuild, CharactersXmlCannotHoldBecomeQuestionMarks)
{
    XmlDocument doc;
    // The control character, U+FFFF and NUL become "?", while tab and é are kept.
    ASSERT_TRUE(doc.AddElement(QStringLiteral("v"), QStringLiteral("a\u0001b\uFFFFc\td\u00e9") + QChar(0)));
    EXPECT_EQ(doc.Text(), QStringLiteral("<v>a?b?c\td\u00e9?</v>\r\n"));
}

struct EncodingCase {
    const char* name;
    QString text;
    QString written; // the element's line
};

void PrintTo(const EncodingCase& c, std::ostream* out)
{
    *out << c.name;
}

class XmlBuildEncodings : public testing::TestWithParam<EncodingCase> {};

// A text is read where it lies, in the encoding it comes in, and escaped in one pass or copied
// whole when nothing in it needs escaping: each way gives the same element.
TEST_P(XmlBuildEncodings, AnyEncodingOfATextGivesTheSameElement)
{
    // The same name and text go in as a QString, as a UTF-8 view and, where possible, as a Latin-1
    // view.
    const EncodingCase& c = GetParam();
    const QString name = QStringLiteral("v a=\"1\"");
    const QByteArray utf8Name = name.toUtf8();
    const QByteArray utf8 = c.text.toUtf8();
    std::vector<std::pair<XmlTextArg, XmlTextArg>> arguments = {{name, c.text},
                                                                {QUtf8StringView(utf8Name), QUtf8StringView(utf8)}};
    const QByteArray latin1 = c.text.toLatin1();
    // toLatin1 replaces characters it cannot hold, so the round trip differs exactly when there is
    // no Latin-1 form.
    if (QString::fromLatin1(latin1) == c.text) // the text has a Latin-1 form
        arguments.emplace_back(QLatin1StringView(utf8Name), QLatin1StringView(latin1));
    for (const auto& [nameArgument, textArgument] : arguments) {
        XmlDocument doc;
        ASSERT_TRUE(doc.AddElement(nameArgument, textArgument));
        EXPECT_EQ(doc.Text(), c.written) << "name " << nameArgument.toString().toStdString();
    }
}

QString around(const QString& inner)
{
    return QStringLiteral("<v a=\"1\">") + inner + QStringLiteral("</v>\r\n");
}

// Runs of sixteen or thirty-two characters put escapable characters before, inside and after long
// plain stretches.
const QString kSixteen = QStringLiteral("0123456789abcdef");

// An empty text gives a self-closed element. CR, LF and tab pass through; U+0080 is kept, while
// U+001F, NUL, U+FFFE and U+FFFF become "?". A character outside the BMP is kept whole.
INSTANTIATE_TEST_SUITE_P(
    Texts, XmlBuildEncodings,
    testing::Values(
        EncodingCase{"Empty", QString(), QStringLiteral("<v a=\"1\"/>\r\n")},
        EncodingCase{"NothingToEscape", kSixteen + kSixteen + QStringLiteral("/x.html?q=1"),
                     around(kSixteen + kSixteen + QStringLiteral("/x.html?q=1"))},
        EncodingCase{"MarkupAtEveryEdge", QStringLiteral("&") + kSixteen.left(14) + QStringLiteral("<>") + kSixteen + QStringLiteral(">&"),
                     around(QStringLiteral("&amp;") + kSixteen.left(14) + QStringLiteral("&lt;&gt;") + kSixteen + QStringLiteral("&gt;&amp;"))},
        EncodingCase{"ControlsAfterALongRun", kSixteen + QStringLiteral("a\u0001b\tc\r\nd\u001F") + QChar(0),
                     around(kSixteen + QStringLiteral("a?b\tc\r\nd??"))},
        EncodingCase{"OnlyALessThanFirst", QStringLiteral("<") + kSixteen, around(QStringLiteral("&lt;") + kSixteen)},
        EncodingCase{"OnlyAGreaterThanLast", kSixteen + kSixteen + QStringLiteral(">"), around(kSixteen + kSixteen + QStringLiteral("&gt;"))},
        EncodingCase{"OnlyAControlLast", kSixteen + QStringLiteral("\u0008"), around(kSixteen + QStringLiteral("?"))},
        EncodingCase{"OnlyANonCharacterLast", kSixteen + QStringLiteral("\uFFFF"), around(kSixteen + QStringLiteral("?"))},
        EncodingCase{"Latin1Letters", QStringLiteral("caf\u00e9 \u00ff\u0080 & co"), around(QStringLiteral("caf\u00e9 \u00ff\u0080 &amp; co"))},
        EncodingCase{"BeyondLatin1", kSixteen + QStringLiteral("\u20ac\uFFFE\uFFFF\U0001F600"),
                     around(kSixteen + QStringLiteral("\u20ac??\U0001F600"))}),
    testsupport::PrintedName());

TEST(XmlBuild, OpeningAnEmptyParentUsesItsTagNameOnly)
{
    XmlDocument doc;
    ASSERT_TRUE(doc.AddElement(QStringLiteral("urlset xmlns=\"urn:x\"")));
    // While empty, the parent is self-closed; adding a child rewrites it into a start tag and an
    // end tag that holds the name without the attribute.
    EXPECT_EQ(doc.Text(), QStringLiteral("<urlset xmlns=\"urn:x\"/>\r\n"));
    ASSERT_TRUE(doc.EnterElement());
    ASSERT_TRUE(doc.AddElement(QStringLiteral("url")));
    EXPECT_EQ(doc.Text(), QStringLiteral("<urlset xmlns=\"urn:x\">\r\n<url/>\r\n</urlset>\r\n"));
}

TEST(XmlBuild, NavigationRefusesWhereThereIsNowhereToGo)
{
    XmlDocument doc;
    // With no element added there is nothing to enter, and at the top level there is nothing to
    // leave.
    EXPECT_FALSE(doc.EnterElement());
    EXPECT_FALSE(doc.LeaveElement());
    // An empty start tag is refused.
    EXPECT_FALSE(doc.AddElement(QString()));
    EXPECT_TRUE(doc.AddElement(QStringLiteral("a")));
    EXPECT_TRUE(doc.EnterElement());
    EXPECT_TRUE(doc.LeaveElement());
    // After a single enter and leave the current point is back at the top, so a second leave
    // fails.
    EXPECT_FALSE(doc.LeaveElement());
}

// Compares every position and link field; flags are not compared.
void expectSameTree(const XmlDocument& built, const XmlDocument& parsed)
{
    ASSERT_EQ(built.ElementCount(), parsed.ElementCount());
    for (int i = 1; i <= built.ElementCount(); ++i) {
        SCOPED_TRACE(i);
        const XmlElementPos& a = built.Element(i);
        const XmlElementPos& b = parsed.Element(i);
        EXPECT_EQ(a.start, b.start);
        EXPECT_EQ(a.length, b.length);
        EXPECT_EQ(a.startTagLength, b.startTagLength);
        EXPECT_EQ(a.endTagLength, b.endTagLength);
        EXPECT_EQ(a.level, b.level);
        EXPECT_EQ(a.parent, b.parent);
        EXPECT_EQ(a.firstChild, b.firstChild);
        EXPECT_EQ(a.nextSibling, b.nextSibling);
        EXPECT_EQ(a.prevSibling, b.prevSibling);
    }
}

// The positions kept while building must be those a fresh parse of the result finds.
TEST(XmlBuild, KeepsTheSamePositionsAParseWouldFind)
{
    XmlDocument built;
    // The prolog and comment come before the root, so the build must shift all positions past
    // them.
    EXPECT_FALSE(built.SetText(QStringLiteral("<?xml version=\"1.0\"?>\r\n<!-- c -->\r\n"))); // no root yet
    ASSERT_TRUE(built.AddElement(QStringLiteral("root k=\"v\"")));
    ASSERT_TRUE(built.EnterElement());
    // Group i holds i items, so the tree has 0, 1 and 2 items, each with a deeper child, and names
    // with & and items with < and > to escape.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(built.AddElement(QStringLiteral("group")));
        ASSERT_TRUE(built.EnterElement());
        ASSERT_TRUE(built.AddElement(QStringLiteral("name"), QStringLiteral("g&%1").arg(i)));
        ASSERT_TRUE(built.AddElement(QStringLiteral("items")));
        ASSERT_TRUE(built.EnterElement());
        for (int j = 0; j < i; ++j) {
            ASSERT_TRUE(built.AddElement(QStringLiteral("item"), QStringLiteral("<%1>").arg(j)));
            ASSERT_TRUE(built.EnterElement());
            ASSERT_TRUE(built.AddElement(QStringLiteral("deep"), QStringLiteral("d")));
            ASSERT_TRUE(built.LeaveElement());
        }
        ASSERT_TRUE(built.LeaveElement());
        ASSERT_TRUE(built.AddElement(QStringLiteral("tail")));
        ASSERT_TRUE(built.LeaveElement());
    }
    ASSERT_TRUE(built.LeaveElement());

    XmlDocument parsed;
    // The message is printed if the built text does not parse.
    ASSERT_TRUE(parsed.SetText(built.Text())) << parsed.ResultText().toStdString();
    expectSameTree(built, parsed);
}

TEST(XmlSave, WritesUtf8WithoutMarkAndReplacesHalfPairs)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.xml"));
    XmlDocument doc;
    QString text = QStringLiteral("<a>\u00e9\u20ac");
    text += QChar(0xD83D);
    text += QChar(0xDE00); // one pair: U+1F600
    text += QStringLiteral("x");
    text += QChar(0xDC00); // a low half alone
    text += QStringLiteral("</a>");
    text += QChar(0xD800); // a high half at the end
    (void)doc.SetText(text); // what a parse makes of the halves is not the point here
    ASSERT_TRUE(doc.Save(path));

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // é takes two bytes, € three and the surrogate pair four; each lone half becomes one "?".
    const QByteArray expected("<a>\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80x?</a>?");
    EXPECT_EQ(file.readAll(), expected);
    // text.size() counts UTF-16 units, so both halves of the pair are counted.
    EXPECT_EQ(doc.ResultText(), QStringLiteral("%1 wide chars to %2 bytes").arg(text.size()).arg(expected.size()));
}

// A sitemap is ASCII and is narrowed in one pass; anything else is counted and encoded.
TEST(XmlSave, AsciiAndOtherTextsGiveTheirUtf8)
{
    // Five copies of sixteen characters, then CRLF and markup, all ASCII, so the UTF-8 must equal
    // the Latin-1 bytes.
    const QString ascii = kSixteen.repeated(5) + QStringLiteral("\r\n<a>&amp;</a>");
    EXPECT_EQ(XmlDocument::ToUtf8(ascii), ascii.toLatin1());
    // One é at the end adds its two-byte UTF-8 form.
    EXPECT_EQ(XmlDocument::ToUtf8(ascii + QStringLiteral("\u00e9")), ascii.toLatin1() + "\xC3\xA9");
    EXPECT_EQ(XmlDocument::ToUtf8(QString()), QByteArray());
}

TEST(XmlSave, EmptyDocumentWritesAnEmptyFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("empty.xml"));
    XmlDocument doc;
    // A never-filled document still writes a file, of zero bytes.
    ASSERT_TRUE(doc.Save(path));
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(QFile(path).size(), 0);
}

TEST(XmlSave, MissingFolderFailsWithTheSystemMessage)
{
    QTemporaryDir dir;
    XmlDocument doc;
    ASSERT_TRUE(doc.SetText(QStringLiteral("<a/>")));
    EXPECT_FALSE(doc.Save(dir.filePath(QStringLiteral("missing/out.xml"))));
    EXPECT_FALSE(doc.ResultText().isEmpty());
    // The system message is kept to a single line.
    EXPECT_FALSE(doc.ResultText().contains(u'\n'));
    // Save does not create the missing folder.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("missing"))));
}

using testsupport::FileSizeLimit;

TEST(XmlSave, FailedSaveLeavesTheOldFileWhole)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.xml"));
    // The old file is 3011 bytes, under the 4096 limit, while the new text is over 100000.
    const QByteArray old = "<old>" + QByteArray(3000, 'o') + "</old>";
    ASSERT_TRUE(platform::writeFileAtomically(path, old));
    XmlDocument doc;
    ASSERT_TRUE(doc.SetText("<a>" + QString(100000, u'x') + "</a>"));
    bool saved = true;
    bool limited = false;
    {
        FileSizeLimit limit(4096);
        limited = limit.isSet();
        if (limited)
            saved = doc.Save(path);
    }
    // Checked after the block, so the test fails if the limit could not be set, instead of passing
    // without trying the save.
    ASSERT_TRUE(limited);
    EXPECT_FALSE(saved);
    EXPECT_FALSE(doc.ResultText().isEmpty());
    QByteArray after;
    ASSERT_TRUE(platform::readWholeFile(path, &after));
    // Compared as std::string so a difference prints readably.
    EXPECT_EQ(after.toStdString(), old.toStdString());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("out.xml")}); // no temporary left
}

} // namespace
