#pragma once

#include "platform/WorkerBridge.h"

class QObject;

namespace tormise {

class FtpRunner;

// The wait cursor over the program while the person waits for a command whose work runs as
// jobs on the FTP runner (a folder opened or listed, items deleted or moved): shown when the
// command's job is posted, taken away once the runner has run it, however the job ended.
class WaitedJobs {
public:
    // owner: the window that posts the jobs; made and destroyed on its thread, after the
    // runner has been shut down.
    explicit WaitedJobs(QObject* owner);
    // A wait still shown ends with its window.
    ~WaitedJobs();
    WaitedJobs(const WaitedJobs&) = delete;
    WaitedJobs& operator=(const WaitedJobs&) = delete;

    // After a command's job was posted: the cursor waits until the runner has run it.
    void waitFor(FtpRunner& runner);
    // Commands whose jobs have not yet run.
    int waiting() const { return m_waiting; }

private:
    void jobRun();

    platform::WorkerBridge m_bridge;
    int m_waiting = 0;
};

} // namespace tormise
