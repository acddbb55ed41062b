/*
 * Prepares every row once into one shared byte array: the published address, a copy with each "&"
 * as "&amp;", and the checked last-modified and priority texts, each kept as an offset and size.
 */
#include "quelvar/engine/SitemapPreparedRows.h"

#include "quelvar/engine/SitemapProtocol.h"

#include <cstring>

namespace sitemap {

PreparedRows::PreparedRows(const QList<SitemapRow>& rows)
    : m_rows(rows)
{
    m_entries.resize(size_t(rows.size()));
    qsizetype estimate = 0;
    for (const SitemapRow& row : rows)
        estimate += 2 * row.address.size() + 48;
    m_bytes.reserve(estimate);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const SitemapRow& row = rows[i];
        Entry& e = m_entries[size_t(i)];
        // Offsets rather than pointers: the array grows row by row and may move, so views are made
        // from it only when asked for.
        e.address.at = m_bytes.size();
        appendPublishedAddress(row.address, &m_bytes);
        e.address.size = m_bytes.size() - e.address.at;
        m_addressBytes += e.address.size;
        e.fits = fitsLoc(view(e.address));
        e.escaped = e.address;
        // Without "&" the escaped span is the address itself; otherwise each "&" adds four bytes,
        // so "a&b" (3 bytes) becomes "a&amp;b" (7).
        if (const qsizetype ampersands = view(e.address).count('&')) {
            e.escaped = {m_bytes.size(), e.address.size + 4 * ampersands};
            m_bytes.resize(e.escaped.at + e.escaped.size);
            // Both pointers are taken after the resize, which may have moved the data.
            char* out = m_bytes.data() + e.escaped.at;
            const char* in = m_bytes.constData() + e.address.at;
            for (qsizetype k = 0; k < e.address.size; ++k) {
                if (in[k] == '&') {
                    std::memcpy(out, "&amp;", 5);
                    out += 5;
                } else {
                    *out++ = in[k];
                }
            }
        }
        e.lastModified = appendAscii(lastModifiedValue(row.lastModified));
        e.changeFrequency = changeFrequencyWord(row.changeFrequency);
        e.priority = appendAscii(priorityValue(row.priority));
    }
}

// Only for texts that the protocol's checks let through, which are ASCII.
PreparedRows::Span PreparedRows::appendAscii(QStringView text)
{
    const Span span{m_bytes.size(), text.size()};
    m_bytes.resize(span.at + span.size);
    char* out = m_bytes.data() + span.at;
    for (const QChar c : text)
        *out++ = char(c.unicode());
    return span;
}

} // namespace sitemap
