#pragma once

#include "SharedRecord.h"

#include <mutex>

// What only tests need of a shared record beyond withState and snapshot: its lock, to hold it
// across event processing (keeping the worker inside a tick) or to see whether another thread
// holds it, and the record itself for the one deliberately unlocked read of the race check.
class RecordProbe {
public:
    static std::mutex& lock(SharedRecord& record) { return record.mutex; }
    static const SimState& unlockedState(const SharedRecord& record) { return record.state; }
};
