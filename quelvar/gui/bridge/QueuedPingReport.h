#pragma once

#include "quelvar/engine/PingRun.h"

#include "platform/WorkerBridge.h"

#include <QString>

class QObject;

namespace quelvar {

// The ping dialog's side of a ping run, called on the dialog's thread in the order the run
// reported.
class PingView {
public:
    virtual ~PingView() = default;
    virtual void clearLines() = 0;
    virtual void addLine(const QString& line) = 0;
    virtual void showExchangeError(const QString& error) = 0;
    virtual void pingFinished() = 0;
};

// Carries the run's reports, made on its worker, to the view through the owner's thread.
// Made before the run starts; destroyed after the run has ended (its late reports are
// dropped with the bridge).
class QueuedPingReport final : public PingRunReport {
public:
    QueuedPingReport(QObject* owner, PingView& view, PingRun& run);
    ~QueuedPingReport() override;
    QueuedPingReport(const QueuedPingReport&) = delete;
    QueuedPingReport& operator=(const QueuedPingReport&) = delete;

private:
    void linesCleared() override;
    void lineAdded(const QString& line) override;
    void exchangeFailed(const QString& error) override;
    void finished() override;

    platform::WorkerBridge m_bridge;
    PingView* m_view;
    PingRun& m_run;
};

} // namespace quelvar
