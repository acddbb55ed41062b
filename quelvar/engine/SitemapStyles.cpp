/*
 * Turns a record's texts into sitemap settings: part file names, a style number, a file-type bit
 * mask, and the built-in stylesheet bytes read from Qt resources.
 */
#include "quelvar/engine/SitemapStyles.h"

#include <QFile>

QString SitemapPartName(int part)
{
    return QStringLiteral("sitemap%1.xml").arg(part);
}

int SitemapStyleNumber(const QString& style)
{
    // Only one digit counts, so "12" or " 2" gives 0.
    if (style.size() == 1 && style[0] >= u'1' && style[0] <= u'4')
        return style[0].unicode() - u'0';
    return 0;
}

int SitemapFileMask(const QString& fileType)
{
    bool ok = false;
    const int mask = fileType.trimmed().toInt(&ok);
    return ok ? mask : 0;
}

QByteArray BuiltInStylesheet(int style)
{
    if (style < 1 || style > 4)
        return QByteArray();
    QFile file(QStringLiteral(":/sitemap/xsl/style%1.xsl").arg(style));
    // A resource that cannot be opened gives empty bytes, as an unknown style does.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
