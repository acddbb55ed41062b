#pragma once
// The run record the crawl benchmarks give the engine alone: the whole site at any depth from
// `start`, crawled into a fresh, writable copy of the template.
#include "quelvar/engine/ProjectRecord.h"

#include <QFile>

namespace bench {

// False when the template could not be copied to dbPath.
inline bool prepareEngineRun(CMyObject& run, const QString& start, const QString& templatePath, const QString& dbPath)
{
    run.Kind = CMyObject::RunNode;
    run.URL = start;
    run.Deepth = QStringLiteral("5");
    run.Count = QStringLiteral("10000000"); // the site, not the URL limit, ends the crawl
    run.RunDbPath = dbPath;
    QFile::remove(dbPath);
    if (!QFile::copy(templatePath, dbPath))
        return false;
    return QFile::setPermissions(dbPath, QFile::permissions(dbPath) | QFileDevice::WriteOwner);
}

} // namespace bench
