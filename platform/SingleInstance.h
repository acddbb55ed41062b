#pragma once

#include <QString>

#include <memory>

class QLockFile;

namespace platform {

// One running copy of a program per user: a lock file held while the program runs. A lock
// left behind by a copy that was killed (its process is gone) is taken over.
class SingleInstanceLock {
public:
    // The lock file "<name>.lock" in singleInstanceFolder().
    explicit SingleInstanceLock(const QString& name);
    ~SingleInstanceLock();
    SingleInstanceLock(const SingleInstanceLock&) = delete;
    SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

    // False while another running process holds the lock.
    [[nodiscard]] bool tryLock();
    bool isLocked() const;
    QString filePath() const { return m_path; }

private:
    QString m_path;
    std::unique_ptr<QLockFile> m_file;
};

// Where the lock files live: the override, else the folder named by the environment variable
// QV_INSTANCE_LOCK_DIR, else the user's runtime folder (the temporary folder without one).
// Tests give each run a folder of its own, so they run side by side.
QString singleInstanceFolder();
// An empty text removes the override.
void setSingleInstanceFolderOverride(const QString& folder);

} // namespace platform
