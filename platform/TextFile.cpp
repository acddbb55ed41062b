#include "platform/TextFile.h"

#include "platform/CodePage.h"

#include <QFile>
#include <QSaveFile>

namespace platform {

bool writeFileAtomically(const QString& path, const QByteArray& bytes, QFileDevice::Permissions permissions,
                         QString* errorText)
{
    QSaveFile file(path);
    const auto fail = [&file, errorText] {
        if (errorText)
            *errorText = file.errorString();
        file.cancelWriting();
        return false;
    };
    if (!file.open(QIODevice::WriteOnly))
        return fail();
    if (permissions && !file.setPermissions(permissions))
        return fail();
    // A small write waits in the buffer; commit() would rename the file over the target even
    // when those bytes then fail to reach the disk, so they are flushed and checked first.
    if (file.write(bytes) != bytes.size() || !file.flush() || !file.commit())
        return fail();
    return true;
}

bool readWholeFile(const QString& path, QByteArray* bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    *bytes = file.readAll();
    return file.error() == QFileDevice::NoError;
}

QByteArray encodeUtf16Le(const QString& text)
{
    QByteArray out;
    out.reserve(text.size() * 2);
    for (QChar c : text) {
        const char16_t u = c.unicode();
        out.append(char(u & 0xFF)).append(char(u >> 8));
    }
    return out;
}

QByteArray encodeUtf16LeWithBom(const QString& text)
{
    return QByteArray("\xFF\xFE", 2) + encodeUtf16Le(text);
}

static QString decodeUtf16(const QByteArray& bytes, qsizetype start, bool bigEndian)
{
    QString out;
    const qsizetype units = (bytes.size() - start) / 2;
    out.resize(units);
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData()) + start;
    for (qsizetype i = 0; i < units; ++i) {
        const char16_t lo = p[2 * i], hi = p[2 * i + 1];
        out[i] = QChar(bigEndian ? char16_t(lo << 8 | hi) : char16_t(hi << 8 | lo));
    }
    return out;
}

QString decodeTextFile(const QByteArray& bytes)
{
    if (bytes.startsWith("\xFF\xFE"))
        return decodeUtf16(bytes, 2, false);
    if (bytes.startsWith("\xFE\xFF"))
        return decodeUtf16(bytes, 2, true);
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    return decodeAnsi(bytes);
}

bool readUtf16File(const QString& path, QString* text)
{
    QByteArray bytes;
    if (!readWholeFile(path, &bytes))
        return false;
    *text = bytes.startsWith("\xFF\xFE") ? decodeUtf16(bytes, 2, false) : decodeUtf16(bytes, 0, false);
    return true;
}

bool writeUtf16File(const QString& path, const QString& text)
{
    return writeFileAtomically(path, encodeUtf16LeWithBom(text));
}

} // namespace platform
