/*
 * Converts queue jobs between the struct and their '?'-terminated text, and maps a job's flags, or
 * a finished job's result bits, to a row image. Parsing goes from fromText through SplitFields to
 * fromFields, which checks the field count, the decimal flags and that no field holds '?'. An
 * entry that would not survive being written back is refused.
 */
#include "tormise/ftp/QueueEntry.h"

#include "tormise/ftp/FtpHelpers.h"

bool QueueEntry::isWritable() const
{
    // The flags field is built from a number and cannot hold '?', so in practice only the six text
    // fields can fail this test.
    for (const QString& field : toFields())
        if (field.contains(u'?'))
            return false;
    return true;
}

QString QueueEntry::toText() const
{
    QString text;
    for (const QString& field : toFields()) {
        text += field;
        text += u'?';
    }
    return text;
}

QStringList QueueEntry::toFields() const
{
    return {source, destination, sizeText, remark, QString::number(flags), site, secondSite};
}

std::optional<QueueEntry> QueueEntry::fromText(const QString& text)
{
    // Every field is terminated; a text without its last '?' was cut short.
    if (!text.endsWith(u'?'))
        return std::nullopt;
    QStringList fields;
    // Whatever SplitFields yields is judged by fromFields for count, flags and '?'.
    SplitFields(text, fields);
    return fromFields(fields);
}

std::optional<QueueEntry> QueueEntry::fromFields(const QStringList& fields)
{
    if (fields.size() != kFieldCount)
        return std::nullopt;
    bool ok = false;
    // The flags must parse as a base-10 int: "66" gives a download, while "abc" or an empty field
    // refuses the entry.
    const int flags = fields[4].toInt(&ok);
    if (!ok)
        return std::nullopt;
    QueueEntry entry{fields[0], fields[1], fields[2], fields[3], flags, fields[5], fields[6]};
    // A field list handed in directly may still contain '?', which would shift later fields once
    // written, so such a list is refused here too.
    if (!entry.isWritable())
        return std::nullopt;
    return entry;
}

int QueueEntryImage(int flags)
{
    // A second-site bit wins over the direction bits. An upload needs the upload bit without the
    // download bit; anything else, flags 0 included, shows as a download.
    if (flags & QueueEntry::kSecondSite)
        return queueimage::kSiteToSite;
    if ((flags & QueueEntry::kUploadBit) && !(flags & QueueEntry::kDownloadBit))
        return queueimage::kUpload;
    return queueimage::kDownload;
}

int FinishedJobImage(int resultFlags)
{
    using namespace queueresult;
    // True only when both bits are set.
    const auto holds = [resultFlags](int a, int b) { return (resultFlags & a) && (resultFlags & b); };
    // Later rows of the table win.
    int image = queueimage::kDownload;
    // Example: kAborted|kFailed|kUpload matches this test and the last one, ending as
    // kUploadFailed. Result bits with no direction bit stay kDownload.
    if (holds(kAborted, kUpload))
        image = queueimage::kUploadAborted;
    if (holds(kAborted, kDownload))
        image = queueimage::kDownloadAborted;
    if (holds(kOther, kDownload))
        image = queueimage::kDownloadFailed;
    if (holds(kOther, kUpload))
        image = queueimage::kUploadFailed;
    if (holds(kFailed, kDownload))
        image = queueimage::kDownloadFailed;
    if (holds(kFailed, kUpload))
        image = queueimage::kUploadFailed;
    return image;
}
