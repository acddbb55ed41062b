#pragma once

#include <QString>

// The robots.txt text of a project names the project's sitemap on one line,
// "Sitemap: <site root>sitemap.xml".
//
// The line that is rewritten is the first line starting (after blanks) with "sitemap:" in any
// letter case whose address is empty or names "sitemap.xml"; it is replaced where it stands,
// its line break kept. A text without such a line gets the line appended, after a line break
// of the text's own kind (CR LF unless the text breaks its lines with LF alone) when the text
// does not end with one. Other "Sitemap:" lines (another sitemap of the site) stay. An empty
// site root leaves the text as it is. Applying it twice gives the text of applying it once.
QString WithSitemapLine(const QString& robots, const QString& siteRoot);

// The line break a text uses: LF when it breaks its lines with LF alone, else CR LF.
QString LineBreakOf(const QString& text);
