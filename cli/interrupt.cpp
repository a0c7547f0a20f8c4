#include "interrupt.h"

#include <pthread.h>
#include <unistd.h>

#include <system_error>
#include <thread>

namespace chi2::cli {

namespace {
constexpr int kWatched[] = {SIGINT, SIGTERM, SIGHUP};
}  // namespace

TInterruptWatch::TInterruptWatch() {
    sigemptyset(&watched_);
    for (const int s : kWatched) {
        // A blocked signal is kept pending even while ignored, and sigwait would take it:
        // one ignored at start is left alone, neither blocked nor waited for.
        struct sigaction current {};
        sigaction(s, nullptr, &current);
        if (current.sa_handler != SIG_IGN) sigaddset(&watched_, s);
    }
    if (sigisemptyset(&watched_)) return;
    pthread_sigmask(SIG_BLOCK, &watched_, nullptr);
    try {
        std::thread([this] { Watch(); }).detach();
    } catch (const std::system_error&) {
        // Without a watching thread the signals keep their default action: they still end the
        // program, only without the lines finished so far.
        pthread_sigmask(SIG_UNBLOCK, &watched_, nullptr);
    }
}

void TInterruptWatch::Watch() {
    for (;;) {
        int taken = 0;
        if (sigwait(&watched_, &taken) != 0) continue;
        int none = 0;
        signal_.compare_exchange_strong(none, taken);
        // Under the lock, so that once SetAction() has replaced an action it no longer runs:
        // the objects it refers to may be gone right after.
        const std::lock_guard<std::mutex> lock(mutex_);
        if (!action_) Die();  // nothing to finish first: the signal's own action, at once
        action_();
    }
}

void TInterruptWatch::SetAction(std::function<void()> action) {
    const std::lock_guard<std::mutex> lock(mutex_);
    action_ = std::move(action);
}

void TInterruptWatch::Die() {
    int s = signal_.load();
    if (s == 0) s = SIGINT;  // asked to die without a signal: as Ctrl-C would have ended it
    signal(s, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, s);
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    raise(s);  // to this thread, which no longer blocks it
    _exit(128 + s);
}

}  // namespace chi2::cli
