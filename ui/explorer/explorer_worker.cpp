/*
 * Computes one distribution at a time on a private thread. Request fills a single slot and raises
 * cancel_; Run empties the slot, computes, and Deliver queues the outcome on the receiver's event
 * loop. An input replaced in the slot is never computed, so its id gets no reply.
 */
#include "explorer_worker.h"

#include <exception>
#include <new>

#include "chi2/errors.h"
#include "chi2/fpu.h"

namespace chi2 {

TExplorerWorker::TExplorerWorker(QObject* receiver, TDone done)
    : receiver_(receiver), done_(std::move(done)), thread_([this] { Run(); }) {}

TExplorerWorker::~TExplorerWorker() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
        cancel_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

std::uint64_t TExplorerWorker::Request(const TDistributionInput& input) {
    std::uint64_t id;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        pending_ = input;
        id = ++last_id_;
        cancel_ = true;
    }
    wake_.notify_one();
    return id;
}

void TExplorerWorker::Run() {
    SetExtendedPrecision();
    for (;;) {
        TDistributionInput input;
        std::uint64_t id;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return stop_ || pending_; });
            if (stop_) return;
            input = *pending_;
            pending_.reset();
            id = last_id_;
            // Cleared under the lock that takes the input: a Request arriving right after it
            // raises the flag again and stops this computation, while clearing it later could lose
            // that cancel. If 4, 5 and 6 are requested during 3, only 6 is taken next.
            cancel_ = false;
        }
        try {
            auto results =
                std::make_shared<const TDistributionResults>(ComputeDistribution(input, &cancel_));
            Deliver(id, std::move(results), {});
        } catch (const ECancelled&) {
            // A newer input is on its way.
        } catch (const std::bad_alloc&) {
            Deliver(id, nullptr, {});  // no text: the window says it in its language
        } catch (const std::exception& error) {
            Deliver(id, nullptr, error.what());
        }
    }
}

void TExplorerWorker::Deliver(std::uint64_t id, std::shared_ptr<const TDistributionResults> results,
                              const std::string& error) {
    // The queued call holds its own copy of done_, so it can still run after the worker is gone.
    QMetaObject::invokeMethod(
        receiver_,
        [done = done_, id, results = std::move(results), error] { done(id, results, error); },
        Qt::QueuedConnection);
}

}  // namespace chi2
