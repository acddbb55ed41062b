#include "quelvar/engine/XmlDocument.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <ostream>

static void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

struct ParseCase {
    const char* text;
    bool wellFormed;
    const char* result;
};

class XmlParse : public testing::TestWithParam<ParseCase> {};

TEST_P(XmlParse, KeepsTheFirstProblemAsResult)
{
    XmlDocument doc;
    const ParseCase& c = GetParam();
    EXPECT_EQ(doc.SetText(QString::fromUtf8(c.text)), c.wellFormed);
    EXPECT_EQ(doc.ResultText(), QString::fromUtf8(c.result));
}

INSTANTIATE_TEST_SUITE_P(Messages, XmlParse, testing::Values(
    ParseCase{"", false, "Empty document"},
    ParseCase{"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n", false, "No root element"},
    ParseCase{"<a/><b/>", false, "Root element has sibling"},
    ParseCase{"<a><b></a>", false, "End tag 'a' at offset 7 does not match start tag 'b' at offset 3"},
    ParseCase{"<a>", false, "Element 'a' at offset 0 not ended"},
    ParseCase{"</a>", false, "No start tag for end tag 'a' at offset 0"},
    ParseCase{"<!-- x", false, "Comment at offset 0 unterminated"},
    ParseCase{"<1>", false, "Incorrect tag name character at offset 0"},
    ParseCase{"<a><!x></a>", false, "Incorrect ! tag at offset 3"},
    ParseCase{"<a><!-x--></a>", false, "Incorrect comment tag at offset 3"},
    ParseCase{"<a><![x]></a>", false, "Incorrect tag at offset 3"},
    ParseCase{"<a", false, "Element tag at offset 0 unterminated"},
    ParseCase{"<a></a", false, "Element end tag at offset 3 unterminated"},
    ParseCase{"<a><?pi x", false, "Processing instruction at offset 3 unterminated"},
    ParseCase{"<a><![CDATA[x", false, "CDATA Section at offset 3 unterminated"},
    ParseCase{"<!DOCTYPE a [<!ELEMENT a ANY>", false, "Doctype at offset 0 unterminated"},
    ParseCase{"<a><", false, "tag at offset 3 unterminated"},
    ParseCase{"<a>x</a><1", false, "tag at offset 8 unterminated"},
    // "/" inside an unquoted value does not make the tag empty.
    ParseCase{"<a href=x/>", false, "Element 'a' at offset 0 not ended"},
    ParseCase{"<a x='1>2' y=\"/>\"><b/>t&amp;</a>", true, ""},
    ParseCase{"<?xml version=\"1.0\"?>\r\n<!DOCTYPE a [<!ELEMENT a ANY><!-- > -->]>\r\n<a><![CDATA[<x>]]></a>", true, ""},
    ParseCase{"<\xC3\xA9l\xC3\xA9ment>\xE2\x82\xAC</\xC3\xA9l\xC3\xA9ment>", true, ""}));

TEST(XmlParse, ElementWithoutEndTagHandsItsChildrenToItsParent)
{
    XmlDocument doc;
    doc.SetText(QStringLiteral("<a><b><c/>x</a>"));
    ASSERT_EQ(doc.ElementCount(), 3);
    const XmlElementPos& b = doc.Element(2);
    const XmlElementPos& c = doc.Element(3);
    EXPECT_TRUE(b.flags & XmlElementPos::NoEndTag);
    EXPECT_EQ(b.length, 3);
    EXPECT_EQ(b.firstChild, 0);
    EXPECT_EQ(b.nextSibling, 3);
    EXPECT_EQ(c.parent, 1);
    EXPECT_EQ(c.level, 2);
    EXPECT_EQ(doc.Element(1).length, 15);
    EXPECT_EQ(doc.Element(doc.Element(1).firstChild).prevSibling, 3); // last child
    EXPECT_TRUE(doc.Element(0).flags & XmlElementPos::IllFormed);
}

TEST(XmlParse, RecordsPositionsOfNestedElements)
{
    XmlDocument doc;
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

QString sitemapLike()
{
    XmlDocument doc;
    doc.SetText(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));
    doc.AddElement(QStringLiteral("urlset xmlns=\"urn:x\""));
    doc.EnterElement();
    for (const char* loc : {"http://h/a?x=1&y=<2>", "http://h/'b\""}) {
        doc.AddElement(QStringLiteral("url"));
        doc.EnterElement();
        doc.AddElement(QStringLiteral("loc"), QString::fromUtf8(loc));
        doc.AddElement(QStringLiteral("lastmod"));
        doc.LeaveElement();
    }
    doc.LeaveElement();
    return doc.Text();
}

TEST(XmlBuild, WritesOneTagPerLineAndEscapesOnlyMarkup)
{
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

TEST(XmlBuild, OpeningAnEmptyParentUsesItsTagNameOnly)
{
    XmlDocument doc;
    doc.AddElement(QStringLiteral("urlset xmlns=\"urn:x\""));
    EXPECT_EQ(doc.Text(), QStringLiteral("<urlset xmlns=\"urn:x\"/>\r\n"));
    doc.EnterElement();
    doc.AddElement(QStringLiteral("url"));
    EXPECT_EQ(doc.Text(), QStringLiteral("<urlset xmlns=\"urn:x\">\r\n<url/>\r\n</urlset>\r\n"));
}

TEST(XmlBuild, NavigationRefusesWhereThereIsNowhereToGo)
{
    XmlDocument doc;
    EXPECT_FALSE(doc.EnterElement());
    EXPECT_FALSE(doc.LeaveElement());
    EXPECT_FALSE(doc.AddElement(QString()));
    EXPECT_TRUE(doc.AddElement(QStringLiteral("a")));
    EXPECT_TRUE(doc.EnterElement());
    EXPECT_TRUE(doc.LeaveElement());
    EXPECT_FALSE(doc.LeaveElement());
}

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
    built.SetText(QStringLiteral("<?xml version=\"1.0\"?>\r\n<!-- c -->\r\n"));
    built.AddElement(QStringLiteral("root k=\"v\""));
    built.EnterElement();
    for (int i = 0; i < 3; ++i) {
        built.AddElement(QStringLiteral("group"));
        built.EnterElement();
        built.AddElement(QStringLiteral("name"), QStringLiteral("g&%1").arg(i));
        built.AddElement(QStringLiteral("items"));
        built.EnterElement();
        for (int j = 0; j < i; ++j) {
            built.AddElement(QStringLiteral("item"), QStringLiteral("<%1>").arg(j));
            built.EnterElement();
            built.AddElement(QStringLiteral("deep"), QStringLiteral("d"));
            built.LeaveElement();
        }
        built.LeaveElement();
        built.AddElement(QStringLiteral("tail"));
        built.LeaveElement();
    }
    built.LeaveElement();

    XmlDocument parsed;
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
    doc.SetText(text);
    ASSERT_TRUE(doc.Save(path));

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray expected("<a>\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80x?</a>?");
    EXPECT_EQ(file.readAll(), expected);
    EXPECT_EQ(doc.ResultText(), QStringLiteral("%1 wide chars to %2 bytes").arg(text.size()).arg(expected.size()));
}

TEST(XmlSave, EmptyDocumentWritesAnEmptyFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("empty.xml"));
    XmlDocument doc;
    ASSERT_TRUE(doc.Save(path));
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(QFile(path).size(), 0);
}

TEST(XmlSave, MissingFolderFailsWithTheSystemMessage)
{
    QTemporaryDir dir;
    XmlDocument doc;
    doc.SetText(QStringLiteral("<a/>"));
    EXPECT_FALSE(doc.Save(dir.filePath(QStringLiteral("missing/out.xml"))));
    EXPECT_FALSE(doc.ResultText().isEmpty());
    EXPECT_FALSE(doc.ResultText().contains(u'\n'));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("missing"))));
}

} // namespace
