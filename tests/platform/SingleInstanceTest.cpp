/*
 * Tests the per-name lock file that refuses a second holder of the same name. It covers a refusal
 * while the holder lives, the takeover of a dead or old holder's file, and where the lock folder
 * comes from.
 */
#include "platform/SingleInstance.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class SingleInstance : public testing::Test {
protected:
    // Each test's locks go into a fresh temporary folder. TearDown clears the override so later
    // tests see the normal folder.
    void SetUp() override { platform::setSingleInstanceFolderOverride(m_dir.filePath("locks")); }
    void TearDown() override { platform::setSingleInstanceFolderOverride({}); }
    QTemporaryDir m_dir;
};

} // namespace

TEST_F(SingleInstance, SecondHolderIsRefusedUntilTheFirstLetsGo)
{
    // Held in a unique_ptr so reset can destroy it, releasing the lock, in the middle of the test.
    auto first = std::make_unique<platform::SingleInstanceLock>("Program");
    ASSERT_TRUE(first->tryLock());
    EXPECT_EQ(first->filePath(), m_dir.filePath("locks/Program.lock"));
    platform::SingleInstanceLock second("Program");
    EXPECT_FALSE(second.tryLock());
    platform::SingleInstanceLock other("Other");
    EXPECT_TRUE(other.tryLock());
    first.reset();
    EXPECT_TRUE(second.tryLock());
}

TEST_F(SingleInstance, LockOfAProcessThatIsGoneIsTakenOver)
{
    // A holder that was killed: its process is gone, its lock file is still there.
    QProcess gone;
    gone.start("/bin/sh", {"-c", "exit 0"});
    ASSERT_TRUE(gone.waitForStarted());
    // The process id is read while the shell runs; once the shell has finished, that id names no
    // live holder.
    const qint64 pid = gone.processId();
    ASSERT_TRUE(gone.waitForFinished());
    ASSERT_TRUE(QDir().mkpath(m_dir.filePath("locks")));
    QFile stale(m_dir.filePath("locks/Program.lock"));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    // The id goes on the first line, followed by a program name and an empty line.
    stale.write(QByteArray::number(pid) + "\nsh\n\n");
    stale.close();

    platform::SingleInstanceLock lock("Program");
    EXPECT_TRUE(lock.tryLock());
}

TEST_F(SingleInstance, LockFileNamingNoProcessIsTakenOverOnlyOnceItIsOld)
{
    // A holder killed before it wrote its process id leaves an empty lock file.
    ASSERT_TRUE(QDir().mkpath(m_dir.filePath("locks")));
    QFile empty(m_dir.filePath("locks/Program.lock"));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    platform::SingleInstanceLock lock("Program");
    EXPECT_FALSE(lock.tryLock()) << "a holder may still be writing a fresh one";

    ASSERT_TRUE(empty.open(QIODevice::ReadWrite));
    // Moving the modification time a minute back makes the empty file old enough to be taken over.
    ASSERT_TRUE(empty.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime));
    empty.close();
    EXPECT_TRUE(lock.tryLock());
}

TEST_F(SingleInstance, FolderFromTheEnvironmentWhenNotOverridden)
{
    platform::setSingleInstanceFolderOverride({});
    qputenv("QV_INSTANCE_LOCK_DIR", m_dir.filePath("env").toUtf8());
    EXPECT_EQ(platform::singleInstanceFolder(), m_dir.filePath("env"));
    qunsetenv("QV_INSTANCE_LOCK_DIR");
    EXPECT_FALSE(platform::singleInstanceFolder().isEmpty());
}
