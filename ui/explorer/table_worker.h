// The Test page's long computations (a Monte Carlo p-value, Fisher's exact test of a table
// larger than 2×2) on a thread of their own, so that the window goes on taking input. Each run
// has its own work control, through which the page reads the progress and cancels it; a newer
// run cancels the one before it. Outcomes come back on the page's thread with the run's id:
// the page takes only its newest run's, so an outdated result is never shown as current.
#pragma once

#include <QObject>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "contingency.h"
#include "count_table.h"
#include "chi2/hypothesis.h"

namespace chi2 {

struct TTableOutcome {
    std::optional<TTestResult> result;
    bool cancelled = false;
    std::optional<ETableError> error;  // the table cannot be tested so
    bool no_memory = false;
    std::string failure;  // any other error's message
};

class TTableWorker {
public:
    using TJob = std::function<TTestResult(TWorkControl*)>;
    using TDone = std::function<void(std::uint64_t id, const TTableOutcome&)>;

    TTableWorker(QObject* receiver, TDone done);
    ~TTableWorker();  // cancels what runs and waits for the thread
    TTableWorker(const TTableWorker&) = delete;
    TTableWorker& operator=(const TTableWorker&) = delete;

    // Queues the job in place of any queued one and cancels the running one; returns its id.
    // control is the job's: the caller reads its progress and may cancel it.
    std::uint64_t Start(TJob job, std::shared_ptr<TWorkControl> control);
    // Cancels the running job and drops a queued one: nothing comes back for either but
    // "cancelled".
    void CancelAll();

private:
    struct TRun {
        std::uint64_t id = 0;
        TJob job;
        std::shared_ptr<TWorkControl> control;
    };
    void Loop();
    void Deliver(std::uint64_t id, TTableOutcome outcome);

    QObject* receiver_;  // outlives the worker, which its owner destroys first
    TDone done_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::optional<TRun> pending_;
    std::shared_ptr<TWorkControl> running_;  // the control of the job that runs
    std::uint64_t last_id_ = 0;
    bool stop_ = false;
    std::thread thread_;
};

}  // namespace chi2
