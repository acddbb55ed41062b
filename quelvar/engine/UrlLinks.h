#pragma once

#include "quelvar/engine/CrawlCodes.h"

#include <QString>
#include <QStringList>

// Links and URLs: the plain-text scan for link tags, the rules that decide which links
// belong to a crawl and into which depth table, and the URL helpers other parts share.

// A-Z to a-z only; the length stays, so a position found in the copy is valid in the original.
QString AsciiLower(const QString& text);

// Lower-case host of a URL (a port stays part of it).
QString GetUrlHost(const QString& url);
// Where the site's own files (its sitemap and the sitemap's parts) are published: "https://"
// for an address that starts so (any case), else "http://", then GetUrlHost and "/".
QString GetSiteAddress(const QString& url);
// Scheme and host with a trailing "/", letter case kept; empty unless the URL starts with
// "http://" or "https://" and a "/" follows the host.
QString GetUrlRoot(const QString& url);
// The start URL with a final "/" when it names a folder: it does not end with "/", is not
// empty, and what is left after removing its scheme and host (any case) holds no ".", "?" or
// "#". An address of a file ("/page.html"), with a dot anywhere in its path, a query or a
// fragment stays as it is.
QString WithFolderSlash(const QString& url);
// Number of "/" of the URL without its scheme: a site root gives 1.
int CountUrlDepth(const QString& url);
// Folder URL of a page, ending with "/".
QString PageFolderOf(const QString& url);

// What the link rules know of the crawl and of the page being read.
struct LinkScope {
    QString startHost; // lower case
    QString siteRoot; // GetUrlRoot of the start URL
    int startDepth = 0;
    int pageDepth = 0;
    QString pageFolder; // ends with "/"
    QString page; // the page's URL without its query
    int maxDepth = 5;
    QStringList extensions; // ".html", ... letter case counting
};

// Makes the page at url the one whose links are read.
void EnterPage(LinkScope* scope, const QString& url);

// Character references in an attribute value ("&amp;", "&#38;", "&#x26;") as the characters
// they stand for; a name other than amp, lt, gt, quot and apos stays as written.
QString DecodeCharacterReferences(const QString& value);

// The next link tag of a page from position on (lowerPage is AsciiLower(page)).
// kOk with the link (possibly empty; its character references decoded), kNoMoreLinks when no
// link tag is left, kNoHref for a tag without "href=". position moves past what was read.
crawlcode::Code NextLink(const QString& page, const QString& lowerPage, qsizetype* position, QString* link);

// kOk with the link made absolute and its depth-table index, or kLinkRejected with both
// unchanged. A link that is only a query is the page's own address with that query.
crawlcode::Code NormalizeLink(const LinkScope& scope, QString* link, int* depth);
