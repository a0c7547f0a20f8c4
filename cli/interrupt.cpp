#include "interrupt.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <system_error>
#include <thread>

namespace chi2::cli {

namespace {
sigset_t InterruptSet() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    return set;
}
}  // namespace

TInterruptWatch::TInterruptWatch() {
    struct sigaction current {};
    sigaction(SIGINT, nullptr, &current);
    ignored_ = current.sa_handler == SIG_IGN;
    if (ignored_) return;
    const sigset_t set = InterruptSet();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    try {
        std::thread([this] { Watch(); }).detach();
    } catch (const std::system_error&) {
        // Without a watching thread Ctrl-C keeps its default action: it still ends the program.
        pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    }
}

void TInterruptWatch::Watch() {
    const sigset_t set = InterruptSet();
    for (;;) {
        int signal = 0;
        if (sigwait(&set, &signal) != 0) continue;
        interrupted_.store(true);
        std::function<void()> action;
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            action = action_;
        }
        if (action) action();
    }
}

void TInterruptWatch::SetAction(std::function<void()> action) {
    const std::lock_guard<std::mutex> lock(mutex_);
    action_ = std::move(action);
}

void TInterruptWatch::Die() {
    signal(SIGINT, SIG_DFL);
    const sigset_t set = InterruptSet();
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    raise(SIGINT);  // to this thread, which no longer blocks it
    _exit(128 + SIGINT);
}

}  // namespace chi2::cli
