/*
 * Keeps the first SIGINT or SIGTERM in one process-wide atomic, where 0 means none, for the run to
 * poll between ticks.
 */
#include "interrupt.h"

#include <csignal>

namespace runner {

namespace {

std::atomic<int> requested {0};
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void noteStopSignal(int signal)
{
    int none = 0;
    requested.compare_exchange_strong(none, signal);
}

} // namespace

StopOnSignals::StopOnSignals()
{
    requested = 0;
    // Zeroed flags leave SA_RESTART off, so a blocked open returns EINTR on a stop.
    struct sigaction action { };
    action.sa_handler = noteStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

StopOnSignals::~StopOnSignals()
{
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
}

const std::atomic<int>& stopRequest()
{
    return requested;
}

} // namespace runner
