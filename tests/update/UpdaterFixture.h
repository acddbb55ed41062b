#pragma once

// What the updater's worker and dialog tests share: a temporary program folder and the
// description of an update into it.

#include "update/core/UpdateDescription.h"

#include "platform/TextFile.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace updatertest {

inline void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    ASSERT_TRUE(platform::writeFileAtomically(path, bytes));
}

inline QByteArray readFile(const QString& path)
{
    QByteArray bytes;
    (void)platform::readWholeFile(path, &bytes); // a missing file reads as empty
    return bytes;
}

// A whole program for this machine, told apart from others by the tag after its last section.
inline QByteArray program(const QByteArray& tag)
{
    const QByteArray bytes = readFile(QStringLiteral("/usr/bin/true"));
    EXPECT_TRUE(bytes.startsWith("\x7f"
                                 "ELF"));
    return bytes + tag;
}

class UpdaterFixture : public testing::Test {
protected:
    update::UpdateDescription description(const QStringList& urls)
    {
        update::UpdateDescription d;
        d.appName = "Quelvar";
        d.updaterFolder = m_dir.path() + "/";
        d.programPath = m_dir.filePath("Quelvar");
        d.packNumber = int(urls.size());
        d.packUrls = urls;
        return d;
    }
    QString path(const QString& name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
};

} // namespace updatertest
