#pragma once

#include "quelvar/engine/BuiltInHtmlTemplates.h"
#include "quelvar/engine/SitemapWriter.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <vector>

inline const QString kSitemapNamespace = QStringLiteral("http://www.sitemaps.org/schemas/sitemap/0.9");

inline SitemapRow pageRow(int i)
{
    return {QStringLiteral("http://example.com/p%1.html").arg(i), QStringLiteral("0.8"),
            QStringLiteral("2026-12-08T09:05:07+00:00"), QStringLiteral("Always"), QStringLiteral("Page %1").arg(i)};
}

inline QList<SitemapRow> pageRows(int count)
{
    QList<SitemapRow> rows;
    for (int i = 0; i < count; ++i)
        rows << pageRow(i);
    return rows;
}

// A tool's exit code (-1 when it did not finish) and what it wrote.
struct ToolRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

inline ToolRun runTool(const QString& program, const QStringList& args)
{
    QProcess process;
    process.start(program, args);
    ToolRun run;
    if (!process.waitForFinished(120000))
        return run;
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

// The files kept beside the tests: the protocol's schemas, the golden outputs.
inline QString sitemapDataPath(const QString& name)
{
    return QStringLiteral(QV_SOURCE_DIR "/tests/quelvar/engine/data/sitemap/") + name;
}

// Well-formed, and valid against the protocol's schema when one is named ("sitemap.xsd" for
// url sets, "siteindex.xsd" for an index). One xmllint run for all the files.
inline void expectValidXml(const QStringList& paths, const char* schema = nullptr)
{
    QStringList args = {QStringLiteral("--noout")};
    if (schema)
        args << QStringLiteral("--schema") << sitemapDataPath(QString::fromLatin1(schema));
    const ToolRun run = runTool(QStringLiteral("xmllint"), args + paths);
    EXPECT_EQ(run.exitCode, 0) << paths.join(u' ').toStdString() << ": " << run.err.left(4000).toStdString();
}

// The element names of an XML file: the root with its namespace, then each child of the root
// with the names of its own children.
struct XmlShape {
    QString root;
    QString rootNamespace;
    std::vector<QStringList> entries; // per child of the root: its children's names
    QStringList texts; // every element text, in order
    QStringList locs; // the texts of the <loc> elements
};

inline XmlShape shapeOf(const QString& path)
{
    QFile file(path);
    XmlShape shape;
    if (!file.open(QIODevice::ReadOnly))
        return shape;
    QXmlStreamReader xml(&file);
    int depth = 0;
    bool inLoc = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            ++depth;
            inLoc = xml.name() == QLatin1String("loc");
            if (depth == 1) {
                shape.root = xml.name().toString();
                shape.rootNamespace = xml.namespaceUri().toString();
            } else if (depth == 2) {
                shape.entries.emplace_back();
            } else if (depth == 3) {
                shape.entries.back() << xml.name().toString();
            }
        } else if (xml.isEndElement()) {
            --depth;
            inLoc = false;
        } else if (xml.isCharacters() && !xml.isWhitespace()) {
            const QString text = xml.text().toString();
            shape.texts << text;
            if (inLoc)
                shape.locs << text;
        }
    }
    EXPECT_FALSE(xml.hasError()) << path.toStdString() << ": " << xml.errorString().toStdString();
    return shape;
}

// What a folder's url sets hold after each file was checked against the protocol's schemas and
// limits: sitemap.xml as a url set, or as an index whose parts are checked in turn.
struct UrlSetsFound {
    qsizetype parts = 0; // 0 when sitemap.xml is the url set itself
    qsizetype urls = 0;
    QStringList locs; // every address of every url set, in order, when asked for
};

inline UrlSetsFound checkUrlSets(const QDir& folder, bool keepLocs = true)
{
    UrlSetsFound found;
    const QString sitemap = folder.filePath(QStringLiteral("sitemap.xml"));
    const XmlShape top = shapeOf(sitemap);
    EXPECT_EQ(top.rootNamespace, kSitemapNamespace);
    QStringList urlSets;
    if (top.root == QLatin1String("sitemapindex")) {
        expectValidXml({sitemap}, "siteindex.xsd");
        found.parts = qsizetype(top.entries.size());
        EXPECT_LE(found.parts, 50000);
        for (qsizetype part = 1; part <= found.parts; ++part)
            urlSets << folder.filePath(QStringLiteral("sitemap%1.xml").arg(part));
    } else {
        EXPECT_EQ(top.root, QStringLiteral("urlset"));
        urlSets << sitemap;
    }
    expectValidXml(urlSets, "sitemap.xsd");
    for (const QString& path : urlSets) {
        EXPECT_LE(QFileInfo(path).size(), 52428800) << path.toStdString();
        // The schema has checked the elements; counting them in the bytes keeps big files cheap.
        QFile file(path);
        const qsizetype urls = file.open(QIODevice::ReadOnly) ? file.readAll().count("<url>") : 0;
        EXPECT_LE(urls, 50000) << path.toStdString();
        found.urls += urls;
        if (keepLocs)
            found.locs += shapeOf(path).locs;
    }
    return found;
}

// A snapshot of every kind of file, style 1, 2,000 addresses a file, into a fresh folder.
class SitemapWriterTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_snapshot.folderPath = m_dir.path();
        m_snapshot.url = QStringLiteral("http://Example.com/");
        m_snapshot.fileType = QStringLiteral("15");
        m_snapshot.style = QStringLiteral("1");
        m_snapshot.max = QStringLiteral("2000");
        for (int i = 0; i < 4; ++i)
            m_snapshot.htmlTemplates[size_t(i)] = BuiltInHtmlTemplate(i + 1);
        m_snapshot.robotsText = QStringLiteral("User-agent: *\r\nDisallow: /caf\u00e9\r\n\r\nSitemap: ");
    }

    QString path(const QString& name) const { return m_dir.filePath(name); }
    bool exists(const QString& name) const { return QFile::exists(path(name)); }
    QByteArray read(const QString& name) const
    {
        QFile file(path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QStringList files() const { return QDir(m_dir.path()).entryList(QDir::Files, QDir::Name); }

    // A url set of the protocol with the expected number of addresses.
    void expectUrlSet(const QString& name, int urls) const
    {
        expectValidXml({path(name)}, "sitemap.xsd");
        const XmlShape shape = shapeOf(path(name));
        EXPECT_EQ(shape.root, QStringLiteral("urlset")) << name.toStdString();
        EXPECT_EQ(shape.rootNamespace, kSitemapNamespace);
        EXPECT_EQ(int(shape.entries.size()), urls) << name.toStdString();
        for (const QStringList& children : shape.entries) {
            ASSERT_FALSE(children.isEmpty());
            EXPECT_EQ(children.first(), QStringLiteral("loc"));
        }
    }

    QTemporaryDir m_dir;
    SitemapSnapshot m_snapshot;
};
