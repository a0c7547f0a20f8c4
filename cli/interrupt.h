// Ctrl-C, and the requests to end that a session or a supervisor sends, in a program with
// threads.
//
// SIGINT (Ctrl-C), SIGTERM (kill, timeout, a service manager stopping the program) and SIGHUP
// (the terminal closed) all mean the same here: stop, keep what is finished. They are blocked in
// every thread and taken by one thread of its own (sigwait), which marks the interruption and
// runs the action the program has set (cancel, wake waiting threads); where none is set, there
// is nothing to finish and the program ends by the signal at once. Nothing runs in a signal
// handler. When the program has written what it may, Die() ends it by the signal that came
// first, so that a shell sees which one (status 128 + its number). A signal ignored at start (a
// background job's SIGINT, nohup's SIGHUP) stays ignored.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>

#include <signal.h>

namespace chi2::cli {

class TInterruptWatch {
public:
    // Call before any other thread starts: they inherit the blocked signals.
    TInterruptWatch();
    TInterruptWatch(const TInterruptWatch&) = delete;
    TInterruptWatch& operator=(const TInterruptWatch&) = delete;

    // What to do on an interruption; runs on the watching thread, once for each signal taken.
    // Returns once an action running has ended: after SetAction(nullptr) none runs.
    void SetAction(std::function<void()> action);
    bool Interrupted() const { return signal_.load() != 0; }

    // Ends the process by the default action of the signal that interrupted it.
    [[noreturn]] void Die();

private:
    void Watch();
    sigset_t watched_;            // the signals not ignored at start
    std::atomic<int> signal_{0};  // the first one taken
    std::mutex mutex_;
    std::function<void()> action_;
};

}  // namespace chi2::cli
