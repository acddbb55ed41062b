#pragma once

#include <QString>

// The robots.txt text of a project names the project's sitemap on one line,
// "Sitemap: <site root>sitemap.xml".
//
// The line that is rewritten is the first line starting (after blanks) with "sitemap:" in any
// letter case. When that line names "sitemap.xml", the address before it becomes the site
// root and the rest of the line stays ("sitemap.xml.gz" keeps its ".gz"); otherwise the whole
// field becomes the project's. The line stays where it stands, its line break kept. A text
// without such a line that names "sitemap.xml" elsewhere is left as it is; one that does not
// gets the line appended, after a line break of the text's own kind (CR LF unless the text
// breaks its lines with LF alone) when the text does not end with one. An empty site root
// leaves the text as it is. Applying it twice gives the text of applying it once.
QString WithSitemapLine(const QString& robots, const QString& siteRoot);

// The line break a text uses: LF when it breaks its lines with LF alone, else CR LF.
QString LineBreakOf(const QString& text);
