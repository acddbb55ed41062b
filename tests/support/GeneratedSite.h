#pragma once

// The benchmark site: a start page and, by default, 5,000 pages in ten folders with 20 links
// each, for the crawl benchmark and the crawl-run page's screenshot.

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QString>

namespace testsupport {

inline constexpr int kGeneratedSitePages = 5000;
inline constexpr int kGeneratedSiteLinksPerPage = 20;

inline QString generatedPagePath(int i)
{
    return QStringLiteral("/s%1/p%2.html").arg(i % 10).arg(i);
}

// Each page's path and text. Every page is reachable through its successor; the other links
// spread over the site.
inline QHash<QByteArray, QByteArray> makeGeneratedSite(int pageCount = kGeneratedSitePages,
                                                       int linksPerPage = kGeneratedSiteLinksPerPage)
{
    QHash<QByteArray, QByteArray> pages;
    quint32 seed = 12345;
    for (int i = -1; i < pageCount; ++i) {
        QByteArray html = "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">"
                          "<title>Page "
                          + QByteArray::number(i) + "</title></head><body><ul>\n";
        for (int k = 0; k < linksPerPage; ++k) {
            seed = seed * 1103515245u + 12345u;
            const int target = k == 0 ? (i + 1) % pageCount : int((seed >> 8) % pageCount);
            html += "<li><a class=\"nav\" href=\"" + generatedPagePath(target).toUtf8() + "\">Page "
                    + QByteArray::number(target) + "</a></li>\n";
        }
        html += "</ul><p>" + QByteArray(1500, 'x') + "</p></body></html>\n";
        pages.insert(i < 0 ? QByteArray("/index.html") : generatedPagePath(i).toUtf8(), html);
    }
    return pages;
}

// The pages as files under root, each with the given modification time when one is given.
inline bool writeGeneratedSite(const QString& root, const QHash<QByteArray, QByteArray>& pages,
                               const QDateTime& modified = QDateTime())
{
    for (int d = 0; d < 10; ++d)
        QDir(root).mkpath(QStringLiteral("s%1").arg(d));
    for (auto page = pages.cbegin(); page != pages.cend(); ++page) {
        QFile f(root + QString::fromUtf8(page.key()));
        if (!f.open(QIODevice::WriteOnly) || f.write(page.value()) != page.value().size() || !f.flush()
            || (modified.isValid() && !f.setFileTime(modified, QFileDevice::FileModificationTime)))
            return false;
    }
    return true;
}

} // namespace testsupport
