/*
 * Both overloads share one scanner that walks the format once, taking arguments in order as "%s"
 * or "%d" directives appear.
 */
#include "platform/SafeFormat.h"

namespace platform {

namespace {

template <class Arguments>
QString formatWith(const QString& format, const Arguments& args)
{
    // Room for the texts given, so a long one (a URL) is not copied again as the result grows.
    qsizetype room = format.size() + 16;
    // Only QString arguments add to the reserved room; other types let the buffer grow as needed.
    for (const QVariant& arg : args)
        if (arg.metaType() == QMetaType::fromType<QString>())
            room += static_cast<const QString*>(arg.constData())->size();
    QString out;
    out.reserve(room);
    auto next = args.begin();
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        // A '%' as the last character has nothing after it and is copied unchanged.
        if (c != u'%' || i + 1 >= format.size()) {
            out += c;
            continue;
        }
        const QChar d = format.at(i + 1);
        if (d == u'%') {
            out += u'%';
            ++i;
        } else if ((d == u's' || d == u'd') && next != args.end()) {
            // For example "%d%%" with 42 gives "42%", while "%x", or a "%s" with no argument left,
            // keeps its '%' and the letter follows as plain text.
            out += d == u'd' ? QString::number(next->toLongLong()) : next->toString();
            ++next;
            ++i;
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace

QString safeFormat(const QString& format, std::initializer_list<QVariant> args)
{
    return formatWith(format, args);
}

QString safeFormat(const QString& format, const QVariantList& args)
{
    return formatWith(format, args);
}

} // namespace platform
