#pragma once

#include <atomic>
#include <csignal>

// SIGINT and SIGTERM as a request to stop: the runner ends its flight or sweep at the next tick,
// writes what is finished and exits with 128 + the signal (130, 143).
namespace runner {

// While alive, SIGINT and SIGTERM set the stop request instead of ending the program at once;
// the first signal is the one kept. The default handling comes back afterwards.
class StopOnSignals {
public:
    StopOnSignals();
    ~StopOnSignals();
    StopOnSignals(const StopOnSignals&) = delete;
    StopOnSignals& operator=(const StopOnSignals&) = delete;
};

// The signal that asked the run to stop, 0 while none has. Lock-free, so a handler may set it.
const std::atomic<int>& stopRequest();

// "SIGINT" or "SIGTERM", as the message after a stop names it.
inline const char* signalName(int signal)
{
    return signal == SIGINT ? "SIGINT" : "SIGTERM";
}

// The exit status after a stop by `signal`: 128 + its number.
inline int stoppedStatus(int signal)
{
    return 128 + signal;
}

} // namespace runner
