#pragma once

#include <QByteArray>
#include <QString>

// The names of the generated files, shared by the writer and the upload.
inline const QString kSitemapXml = QStringLiteral("sitemap.xml");
inline const QString kSitemapXsl = QStringLiteral("sitemap.xsl");
inline const QString kSitemapGz = QStringLiteral("sitemap.xml.gz");
inline const QString kSitemapHtml = QStringLiteral("sitemap.html");
inline const QString kSitemapTxt = QStringLiteral("sitemap.txt");
inline const QString kRobotsTxt = QStringLiteral("robots.txt");

// Part file `part` (from 1) of a sitemap index: sitemap1.xml, sitemap2.xml, ...
QString SitemapPartName(int part);

// The sitemap style chosen by a record's Style text: 1 to 4 for "1" to "4", 0 for anything else
// (no stylesheet, and sitemap.html without a page around its rows).
int SitemapStyleNumber(const QString& style);

// The bits of a record's FileType text: 1 sitemap.xml and .xsl, 2 sitemap.xml.gz,
// 4 sitemap.html, 8 sitemap.txt. A text that is not a number gives 0.
enum SitemapFileBit { SitemapXmlBit = 1,
                      SitemapGzipBit = 2,
                      SitemapHtmlBit = 4,
                      SitemapTextBit = 8 };
int SitemapFileMask(const QString& fileType);

// The bytes of the built-in sitemap.xsl of style 1 ... 4; empty for another style.
QByteArray BuiltInStylesheet(int style);
