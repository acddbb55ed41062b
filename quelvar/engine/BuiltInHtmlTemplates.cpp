#include "quelvar/engine/BuiltInHtmlTemplates.h"

#include <QFile>

#include <array>

const QString& BuiltInHtmlTemplate(int style)
{
    // Read once: every new record takes a (shared) copy of all four.
    static const std::array<QString, 4> pages = [] {
        std::array<QString, 4> read;
        for (int i = 0; i < 4; ++i) {
            QFile file(QStringLiteral(":/sitemap/html/style%1.html").arg(i + 1));
            if (file.open(QIODevice::ReadOnly))
                read[i] = QString::fromUtf8(file.readAll());
        }
        return read;
    }();
    static const QString none;
    return style >= 1 && style <= 4 ? pages[style - 1] : none;
}
