#pragma once

#include "SimState.h"

#include <mutex>

// The simulation record as the threads share it: the worker ticks it while the GUI thread writes
// parameters and copies snapshots for drawing and read-outs. The record and its lock are private,
// so every access is either a function run under the lock or a copy taken under it.
//
// The guards that keep a last value count into the record itself (guardKept), so the count belongs
// to the flight the record holds, whichever thread runs it.
class SharedRecord {
public:
    // Runs f(state) under the lock and returns what it returns. f must not reach this record
    // again (the lock is not recursive).
    template <class F> auto withState(F&& f)
    {
        std::lock_guard<std::mutex> lock(mutex);
        return f(state);
    }

    // The same for a function that only reads the record.
    template <class F> auto withState(F&& f) const
    {
        std::lock_guard<std::mutex> lock(mutex);
        return f(static_cast<const SimState&>(state));
    }

    // A consistent copy of the record, taken under the lock.
    SimState snapshot() const
    {
        std::lock_guard<std::mutex> lock(mutex);
        return state;
    }

    // How many values the guards kept in this flight, by kind of site.
    guard::KeptValues keptValues() const
    {
        std::lock_guard<std::mutex> lock(mutex);
        return state.guardKept;
    }

private:
    friend class RecordProbe; // the test kit's view of the lock (tests/support)

    mutable std::mutex mutex; // std::mutex so ThreadSanitizer sees it
    SimState state;
};
