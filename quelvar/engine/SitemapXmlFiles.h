#pragma once

#include "quelvar/engine/XmlDocument.h"

#include <QDate>
#include <QStringView>

#include <vector>

namespace sitemap {

class PreparedRows;

// The rows [first, end) of one url set; rows between that no url set can hold are skipped.
struct UrlSetPart {
    qsizetype first = 0;
    qsizetype end = 0;
    qsizetype bytes = 0; // the whole file
};

// The url sets for the rows a url set can hold, in their order: at most `perFile` addresses
// each (more when the protocol's 50,000 parts of an index would not hold them all at that
// count), never more than 50,000 addresses or 50 MB. None when no row fits.
std::vector<UrlSetPart> splitUrlSets(const PreparedRows& rows, int perFile);

// A url set: the declaration, the stylesheet line and a comment, then <urlset> with one <url>
// per row, one tag a line, CR LF line ends.
XmlDocument urlSetDocument(const PreparedRows& rows, const UrlSetPart& part);

// The index of `parts` url sets, named sitemap1.xml, sitemap2.xml, ... after `base` (an address
// ending with "/"), each with the date.
XmlDocument sitemapIndexDocument(QStringView base, qsizetype parts, QDate date);

} // namespace sitemap
