#pragma once

#include <QString>

// The built-in sitemap.html page of style 1 ... 4, the default of a record's HtmlTemplate1 ...
// HtmlTemplate4. The pages are resources ":/sitemap/html/style<N>.html"; "" for another style
// or while the resource is not linked in.
const QString& BuiltInHtmlTemplate(int style);
