#pragma once

#include "quelvar/engine/SitemapWriter.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QLatin1StringView>

#include <vector>

namespace sitemap {

// The kept rows with each address prepared once for every output: its published form (for
// sitemap.txt), that form with "&" escaped (for <loc> and sitemap.html, which need nothing else
// escaped in it), and the values a url set takes. All of it is ASCII.
class PreparedRows {
public:
    explicit PreparedRows(const QList<SitemapRow>& rows);

    qsizetype size() const { return qsizetype(m_entries.size()); }
    // The row as the list gave it: its title and values as sitemap.html shows them.
    const SitemapRow& row(qsizetype i) const { return m_rows[i]; }

    QByteArrayView address(qsizetype i) const { return view(m_entries[size_t(i)].address); }
    QByteArrayView escapedAddress(qsizetype i) const { return view(m_entries[size_t(i)].escaped); }
    // Whether a url set can hold the address (see fitsLoc); the other outputs keep every row.
    bool fitsUrlSet(qsizetype i) const { return m_entries[size_t(i)].fits; }
    // Empty when the url set leaves the element out.
    QByteArrayView lastModified(qsizetype i) const { return view(m_entries[size_t(i)].lastModified); }
    QLatin1StringView changeFrequency(qsizetype i) const { return m_entries[size_t(i)].changeFrequency; }
    QByteArrayView priority(qsizetype i) const { return view(m_entries[size_t(i)].priority); }

    // The bytes of all published addresses together, for sizing what holds them.
    qsizetype addressBytes() const { return m_addressBytes; }

private:
    struct Span {
        qsizetype at = 0;
        qsizetype size = 0;
    };
    struct Entry {
        Span address;
        Span escaped;
        Span lastModified;
        Span priority;
        QLatin1StringView changeFrequency;
        bool fits = false;
    };

    QByteArrayView view(Span span) const { return QByteArrayView(m_bytes.constData() + span.at, span.size); }
    Span appendAscii(QStringView text);

    QList<SitemapRow> m_rows;
    QByteArray m_bytes; // every prepared text, one after the other
    std::vector<Entry> m_entries;
    qsizetype m_addressBytes = 0;
};

} // namespace sitemap
