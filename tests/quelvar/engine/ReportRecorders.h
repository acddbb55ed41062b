/*
 * Implements each engine's report interface for tests by storing every callback's arguments in
 * public lists and counters. A Recorder registers itself with its engine when constructed and
 * unregisters when destroyed. It keeps a reference to the engine, so the engine must be declared
 * first and outlive it. Callbacks arrive on the engine's worker thread and nothing is locked.
 */
#pragma once

#include "quelvar/engine/InteractiveRun.h"
#include "quelvar/engine/PingRun.h"
#include "quelvar/engine/ResultLoader.h"
#include "quelvar/engine/ScheduledRun.h"
#include "quelvar/engine/StoredRunLoader.h"

#include <QList>
#include <QStringList>
#include <QThread>

#include <functional>

// Records what an engine reports on its worker. Read after the engine's wait(): the join
// orders the worker's writes before the test's reads.
template <class Engine, class Report>
class Recorder : public Report {
public:
    // Hands the engine this object's address; the engine calls the overrides below through it
    // until the destructor clears it.
    explicit Recorder(Engine& engine)
        : m_engine(engine)
    {
        m_engine.setReport(this);
    }
    ~Recorder() override { m_engine.clearReport(this); }
    // The engine keeps this object's address, so a copy would not be the object that receives its
    // reports.
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    QList<int> finishedWith; // every finished(result), in order
    QList<QThread*> threads; // the thread of every report

protected:
    // Only the ping recorder calls this, so only its reports can be checked for the thread that
    // delivered them.
    void noteThread() { threads << QThread::currentThread(); }

private:
    Engine& m_engine;
};

class InteractiveRunRecorder final : public Recorder<InteractiveRun, InteractiveRunReport> {
public:
    using Recorder::Recorder;
    QList<int> prepareFailedWith;
    int crawlsStarted = 0;

private:
    void prepareFailed(int code) override { prepareFailedWith << code; }
    void crawlStarted() override { ++crawlsStarted; }
    void finished(int result) override { finishedWith << result; }
};

class ScheduledRunRecorder final : public Recorder<ScheduledRun, ScheduledRunReport> {
public:
    using Recorder::Recorder;

private:
    void finished(int result) override { finishedWith << result; }
};

class PingRunRecorder final : public Recorder<PingRun, PingRunReport> {
public:
    using Recorder::Recorder;
    int cleared = 0;
    QStringList lines;
    QStringList failures;
    std::function<void()> onCleared; // runs on the worker at the first report

private:
    // onCleared runs on every clear while it is set, inside the worker, so a test can act while
    // the run is still under way.
    void linesCleared() override
    {
        noteThread();
        ++cleared;
        if (onCleared)
            onCleared();
    }
    void lineAdded(const QString& line) override
    {
        noteThread();
        lines << line;
    }
    void exchangeFailed(const QString& error) override { failures << error; }
    // This finished() carries no result, so 0 is stored to keep finishedWith counting the calls.
    void finished() override { finishedWith << 0; }
};

class ResultLoaderRecorder final : public Recorder<ResultLoader, ResultLoaderReport> {
public:
    using Recorder::Recorder;
    QList<ResultPageRow> pages;
    QList<RunDeadLinkRow> deadLinks;

private:
    // Batches are concatenated into one flat list, so tests see the rows but not how the loader
    // split them.
    void pagesLoaded(const QList<ResultPageRow>& rows) override { pages += rows; }
    void deadLinksLoaded(const QList<RunDeadLinkRow>& rows) override { deadLinks += rows; }
    void finished(int result) override { finishedWith << result; }
};

class StoredRunRecorder final : public Recorder<StoredRunLoader, StoredRunReport> {
public:
    using Recorder::Recorder;
    // Each batch is kept as its own list, so tests can check how the rows were grouped.
    QList<QList<ResultPageRow>> addedBatches;
    QList<QList<ResultPageRow>> deletedBatches;
    QList<QList<RunDeadLinkRow>> deadBatches;

private:
    void addedLoaded(const QList<ResultPageRow>& rows) override { addedBatches << rows; }
    void deletedLoaded(const QList<ResultPageRow>& rows) override { deletedBatches << rows; }
    void deadLinksLoaded(const QList<RunDeadLinkRow>& rows) override { deadBatches << rows; }
    void finished(int result) override { finishedWith << result; }
};
