#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstdlib>

// A fresh copy of the template run database that the build generated.
inline QString templateDatabasePath()
{
    // Test executables live in <build>/tests, the runnable install in <build>/bin.
    const char* bin = std::getenv("QV_BIN_DIR");
    const QString folder = bin && *bin ? QString::fromLocal8Bit(bin)
                                       : QCoreApplication::applicationDirPath() + QStringLiteral("/../bin");
    return QDir(folder).filePath(QStringLiteral("Template/Template.mdb"));
}

inline bool copyTemplate(const QString& target)
{
    QFile::remove(target);
    return QFile::copy(templateDatabasePath(), target);
}
