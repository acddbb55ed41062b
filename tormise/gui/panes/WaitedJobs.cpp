#include "tormise/gui/panes/WaitedJobs.h"

#include "tormise/ftp/FtpRunner.h"

#include <QApplication>

namespace tormise {

WaitedJobs::WaitedJobs(QObject* owner)
    : m_bridge(owner)
{
}

WaitedJobs::~WaitedJobs()
{
    if (m_waiting > 0)
        QApplication::restoreOverrideCursor();
}

void WaitedJobs::waitFor(FtpRunner& runner)
{
    if (m_waiting++ == 0)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    // The runner runs its jobs in order: this one runs when the command's job has ended.
    runner.post([this] { m_bridge.post([this] { jobRun(); }); });
}

void WaitedJobs::jobRun()
{
    if (m_waiting > 0 && --m_waiting == 0)
        QApplication::restoreOverrideCursor();
}

} // namespace tormise
