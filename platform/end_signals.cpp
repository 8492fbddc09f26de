/*
 * Keeps the latest of the watched signals in one atomic that the program polls; a later signal
 * replaces an earlier one. endBySignal() restores the default action and raises the signal again.
 */
#include "platform/end_signals.h"

#include <signal.h>

#include <atomic>

namespace korvex::platform {
namespace {

// Lock-free, so that the handler may set it.
std::atomic<int> noted{0};
// A lock could deadlock if the signal interrupted the thread holding it, so the build stops where
// the atomic would need one.
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void noteEndSignal(int signal) { noted.store(signal, std::memory_order_relaxed); }

constexpr int kEndSignals[] = {SIGTERM, SIGINT, SIGHUP};

}  // namespace

void watchEndSignals() {
    // The initializer of a function's static runs once, even when several threads call together.
    static const bool installed = [] {
        struct sigaction action {};
        action.sa_handler = noteEndSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        for (int signal : kEndSignals)
            sigaction(signal, &action, nullptr);
        return true;
    }();
    (void)installed;
}

int endSignal() { return noted.load(std::memory_order_relaxed); }

void forgetEndSignal() { noted.store(0, std::memory_order_relaxed); }

void endBySignal(int signal) {
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    // A blocked signal would only stay pending after raise(), so this thread unblocks it first.
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    raise(signal);
}

}  // namespace korvex::platform
