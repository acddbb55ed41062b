#pragma once
// What the crawl benchmarks share: the generated site's page time, the engine's run record and
// wget's crawl of the same site.
#include "quelvar/engine/ProjectRecord.h"

#include <QDateTime>
#include <QFile>
#include <QStringList>

namespace bench {

// Every page carries this time, so the page times the crawler stores are the same in each run.
inline const QDateTime kPageTime(QDate(2024, 5, 1), QTime(12, 0), Qt::UTC);

// The run record for the engine alone: the whole site at any depth from `start`, crawled into
// a fresh, writable copy of the template.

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

// The peer's crawl: `wget --spider -r -l inf` from start, its files under `into`, its log to
// `logPath`.
inline const QString kWget = QStringLiteral("/usr/bin/wget");
inline QStringList wgetSpiderArguments(const QString& start, const QString& into, const QString& logPath)
{
    return {QStringLiteral("--spider"), QStringLiteral("-r"), QStringLiteral("-l"), QStringLiteral("inf"),
            QStringLiteral("-e"), QStringLiteral("robots=off"), QStringLiteral("-P"), into,
            QStringLiteral("-o"), logPath, start};
}

// The pages `wget --spider` fetched, from its log; 0 when the log cannot be read.
inline int wgetSpiderPages(const QString& logPath)
{
    QFile log(logPath);
    if (!log.open(QIODevice::ReadOnly))
        return 0;
    return int(log.readAll().count("200 OK")) / 2; // --spider asks HEAD, then GET, per page
}

} // namespace bench
