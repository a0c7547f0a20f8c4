// Ctrl-C in a program with threads.
//
// SIGINT is blocked in every thread and taken by one thread of its own (sigwait), which marks
// the interruption and runs the action the program has set (cancel, wake waiting threads).
// Nothing runs in a signal handler. When the program has written what it may, Die() ends it by
// SIGINT itself, so that a shell sees the interrupt. A SIGINT ignored at start (a background
// job) stays ignored.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>

namespace chi2::cli {

class TInterruptWatch {
public:
    // Call before any other thread starts: they inherit the blocked SIGINT.
    TInterruptWatch();
    TInterruptWatch(const TInterruptWatch&) = delete;
    TInterruptWatch& operator=(const TInterruptWatch&) = delete;

    // What to do on Ctrl-C; runs on the watching thread.
    void SetAction(std::function<void()> action);
    bool Interrupted() const { return interrupted_.load(); }

    // Ends the process by SIGINT's default action.
    [[noreturn]] void Die();

private:
    void Watch();
    bool ignored_ = false;
    std::atomic<bool> interrupted_{false};
    std::mutex mutex_;
    std::function<void()> action_;
};

}  // namespace chi2::cli
