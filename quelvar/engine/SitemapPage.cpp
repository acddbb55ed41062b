#include "quelvar/engine/SitemapPage.h"

#include "platform/SafeFormat.h"
#include "quelvar/engine/SitemapPreparedRows.h"

#include <QStringEncoder>

#include <cstring>

namespace sitemap {

namespace {

// Appends text as UTF-8 into the room the array grows by, with "&", "<", ">" and '"' as
// entities. Stateless, so a surrogate left alone at the end of a piece is replaced at once.
class HtmlText {
public:
    explicit HtmlText(QByteArray* out)
        : m_out(out) {}

    void append(QStringView text)
    {
        qsizetype from = 0;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const char* entity = nullptr;
            switch (text[i].unicode()) {
            case u'&': entity = "&amp;"; break;
            case u'<': entity = "&lt;"; break;
            case u'>': entity = "&gt;"; break;
            case u'"': entity = "&quot;"; break;
            default: continue;
            }
            encode(text.sliced(from, i - from));
            m_out->append(entity);
            from = i + 1;
        }
        encode(text.sliced(from));
    }

private:
    void encode(QStringView piece)
    {
        if (piece.isEmpty())
            return;
        const qsizetype at = m_out->size();
        m_out->resize(at + m_encoder.requiredSpace(piece.size()));
        char* end = m_encoder.appendToBuffer(m_out->data() + at, piece);
        m_out->resize(end - m_out->constData());
    }

    QByteArray* m_out;
    QStringEncoder m_encoder{QStringEncoder::Utf8, QStringConverter::Flag::Stateless};
};

// Appends a copy of bytes the array already holds, such as a title written once before.
void appendOwn(QByteArray* out, qsizetype at, qsizetype size)
{
    const qsizetype to = out->size();
    out->resize(to + size);
    std::memcpy(out->data() + to, out->constData() + at, size_t(size));
}

void appendRows(const PreparedRows& rows, QByteArray* out)
{
    HtmlText html(out);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const SitemapRow& row = rows.row(i);
        out->append("<li><div class=\"T1\"><a href=\"").append(rows.escapedAddress(i)).append("\" title=\"");
        const qsizetype title = out->size();
        if (row.title.isEmpty())
            out->append(rows.escapedAddress(i));
        else
            html.append(row.title);
        const qsizetype titleSize = out->size() - title;
        out->append("\">");
        appendOwn(out, title, titleSize);
        out->append("</a></div><div class=\"T2\">");
        html.append(row.lastModified);
        out->append("</div><div class=\"T3\">");
        html.append(row.changeFrequency);
        out->append("</div><div class=\"T4\">");
        html.append(row.priority);
        out->append("</div></li><div class=\"myClear\"></div>");
    }
}

} // namespace

QByteArray htmlPage(const PreparedRows& rows, const QString* pageTemplate)
{
    qsizetype estimate = 0;
    for (qsizetype i = 0; i < rows.size(); ++i)
        estimate += 200 + 3 * rows.escapedAddress(i).size() + 2 * rows.row(i).title.size();
    QByteArray page;
    if (!pageTemplate) {
        page.reserve(estimate);
        appendRows(rows, &page);
        return page;
    }
    // The template is filled as a format with a mark in the rows' place, then split there, so
    // the rows are appended once instead of being formatted into it. A format without "%s"
    // shows no rows, as it would with them.
    const QString mark = QString(QChar(0)) + QStringLiteral("rows") + QChar(0);
    const QString filled = platform::safeFormat(*pageTemplate, {mark});
    const qsizetype at = filled.indexOf(mark);
    if (at < 0)
        return filled.toUtf8();
    const QByteArray before = QStringView(filled).first(at).toUtf8();
    const QByteArray after = QStringView(filled).sliced(at + mark.size()).toUtf8();
    page.reserve(before.size() + estimate + after.size());
    page.append(before);
    appendRows(rows, &page);
    return page.append(after);
}

QByteArray textFile(const PreparedRows& rows)
{
    QByteArray text;
    text.reserve(rows.addressBytes() + 2 * rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i)
        text.append(rows.address(i)).append("\r\n");
    return text;
}

} // namespace sitemap
