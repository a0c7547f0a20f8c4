/*
 * One thread sleeps until a job is pending, runs it outside the lock and posts its outcome to the
 * receiver's event loop. The mutex guards the pending slot, the running job's control, the id
 * counter and the stop flag. Cancelling only signals the control, so the thread moves on when the
 * job returns or throws.
 */
#include "table_worker.h"

#include <exception>
#include <new>

#include "chi2/errors.h"
#include "chi2/fpu.h"

namespace chi2 {

// thread_ is declared last, so the mutex and the slots exist before Loop() uses them.
TTableWorker::TTableWorker(QObject* receiver, TDone done)
    : receiver_(receiver), done_(std::move(done)), thread_([this] { Loop(); }) {}

TTableWorker::~TTableWorker() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
        pending_.reset();
        if (running_) running_->Cancel();
    }
    wake_.notify_one();
    thread_.join();
}

std::uint64_t TTableWorker::Start(TJob job, std::shared_ptr<TWorkControl> control) {
    std::uint64_t id;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Ids begin at 1, leaving 0 to mean no run.
        id = ++last_id_;
        pending_ = TRun{id, std::move(job), std::move(control)};
        if (running_) running_->Cancel();
    }
    wake_.notify_one();
    return id;
}

void TTableWorker::CancelAll() {
    std::lock_guard<std::mutex> lock(mutex_);
    pending_.reset();
    if (running_) running_->Cancel();
}

void TTableWorker::Loop() {
    SetExtendedPrecision();
    for (;;) {
        TRun run;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return stop_ || pending_; });
            if (stop_) return;
            run = std::move(*pending_);
            pending_.reset();
            // Set under the lock that empties pending_, so a cancel finds the job in one place or
            // the other.
            running_ = run.control;
        }
        TTableOutcome outcome;
        try {
            outcome.result = run.job(run.control.get());
        } catch (const ECancelled&) {
            outcome.cancelled = true;
        } catch (const ETableError& error) {
            outcome.error = error;
        } catch (const std::bad_alloc&) {
            outcome.no_memory = true;  // no text: the window says it in its language
        } catch (const std::exception& error) {
            outcome.failure = error.what();
        }
        {
            std::lock_guard<std::mutex> lock(mutex_);
            running_.reset();
        }
        // A cancel arriving after the reset above cannot stop this outcome; its id tells the
        // receiver it is outdated.
        Deliver(run.id, std::move(outcome));
    }
}

void TTableWorker::Deliver(std::uint64_t id, TTableOutcome outcome) {
    QMetaObject::invokeMethod(
        receiver_, [done = done_, id, outcome = std::move(outcome)] { done(id, outcome); },
        Qt::QueuedConnection);
}

}  // namespace chi2
