/*
 * Loads Qt's own qtbase translation catalogue for a locale from Qt's translations folder and
 * installs it, first removing the one that an earlier call installed.
 */
#include "skin/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <memory>

namespace skin {

bool installQtTranslations(const QLocale& locale)
{
    // Owns the translator while it is installed; each call removes it first, so at most one is
    // installed at a time.
    static std::unique_ptr<QTranslator> installed;
    if (installed) {
        QCoreApplication::removeTranslator(installed.get());
        installed.reset();
    }
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))
        || !QCoreApplication::installTranslator(translator.get()))
        return false;
    installed = std::move(translator);
    return true;
}

} // namespace skin
