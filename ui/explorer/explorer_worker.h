// The distribution window's computations, on a thread of their own: the window hands over
// each new input as it is typed and gets the results back on its own thread. A newer input
// cancels the one being computed, so the window never waits and never shows outdated results
// after newer ones.
#pragma once

#include <QObject>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "distribution.h"

namespace chi2 {

class TExplorerWorker {
public:
    // What comes back, on the receiver's thread: the results, or the computation's error
    // message (results null; an empty message for a lack of memory).
    using TDone = std::function<void(std::uint64_t id, std::shared_ptr<const TDistributionResults>,
                                     const std::string& error)>;

    TExplorerWorker(QObject* receiver, TDone done);
    ~TExplorerWorker();  // cancels what runs and waits for the thread
    TExplorerWorker(const TExplorerWorker&) = delete;
    TExplorerWorker& operator=(const TExplorerWorker&) = delete;

    // Queues an input in place of any queued one, cancels the running one; returns its id.
    std::uint64_t Request(const TDistributionInput& input);

private:
    void Run();
    void Deliver(std::uint64_t id, std::shared_ptr<const TDistributionResults> results,
                 const std::string& error);

    QObject* receiver_;  // outlives the worker, which its owner destroys first
    TDone done_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::optional<TDistributionInput> pending_;
    std::uint64_t last_id_ = 0;
    bool stop_ = false;
    std::atomic<bool> cancel_{false};
    std::thread thread_;
};

}  // namespace chi2
