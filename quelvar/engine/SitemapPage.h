#pragma once

#include <QByteArray>
#include <QString>

namespace sitemap {

class PreparedRows;

// sitemap.html in UTF-8: one list item per row (address, title, last change, change frequency,
// priority, each escaped once) put where the page template has its "%s" ("%%" in it is a
// percent sign); without a template the items alone.
QByteArray htmlPage(const PreparedRows& rows, const QString* pageTemplate);

// sitemap.txt: the published addresses, one a line, CR LF.
QByteArray textFile(const PreparedRows& rows);

} // namespace sitemap
