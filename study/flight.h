#pragma once

#include "plan.h"

#include "SharedRecord.h"
#include "commands.h"
#include "inputpanel.h"
#include "parameterset.h"

#include <QString>

#include <vector>

// A value checked as far as it can be before any flight: a panel input's of its kind and inside its
// accepted range, a member's finite and of its kind, the rate one the rate box offers. Empty, or the
// problem as Flight::start words it for the same assignment ("ORIGIN: NAME=TEXT: problem"). A name
// that is neither passes: the flight refuses it.
QString checkValueAlone(const QString& origin, const QString& name, const QString& text);

// One headless flight: the record, the clock, and what the panel would hold beside it.
class Flight {
public:
    // The start of the plan: the rate as if chosen in the rate box, then the settings in order.
    // Returns the first problem; a flight with a problem must not run.
    QString start(const RunPlan& plan);

    // Applies every scripted change at once, in time order, to check each against the record it
    // will meet (the duty boxes' range follows the ESC limits). Only for a flight that will not run.
    QString checkScripted();

    // Applies the scripted changes that are due, then one tick and the battery read-out.
    QString step()
    {
        return step([](const SimState&) {});
    }
    // The same, then observe(record) under the record's lock right after the tick, with the
    // guards still counting into this flight.
    template <class Observe> QString step(Observe&& observe)
    {
        QString problem;
        auto observed = [&](const SimState& after) {
            observe(after);
            return true;
        };
        record.withState([&](SimState& s) { stepLocked(s, problem, observed); });
        return problem;
    }

    // Steps as step() does, up to `most` of them, under one take of the record's lock: a headless
    // flight's record has no other reader. After each tick afterTick(record) runs, and the batch
    // ends early where it returns false, where the flight is finished, or at a refused scripted
    // change, the problem returned. Nothing in afterTick may take the lock again (state(), ...).
    template <class AfterTick> QString steps(long long most, AfterTick&& afterTick)
    {
        QString problem;
        record.withState([&](SimState& s) {
            for (long long n = 0; n < most && !finished(); ++n)
                if (!stepLocked(s, problem, afterTick))
                    break;
        });
        return problem;
    }

    bool finished() const { return plan->countTicks ? tickCount >= plan->ticks : elapsed >= endMs; }

    SimState state() const { return record.snapshot(); } // a copy taken under the record's lock
    // The values the guards kept during this flight, by kind of site; all zero on a sound flight.
    guard::KeptValues keptValues() const { return record.keptValues(); }
    long long ticks() const { return tickCount; }
    long long elapsedMs() const { return elapsed; }               // ms of simulated time
    int batteryPercent() const { return bar; }                    // as the battery bar shows it
    double largestCableTension() const { return largestTension; } // N, while connected
    bool cableInRun() const; // connected now, or connected by a scripted change
    std::size_t scriptedApplied() const { return nextScripted; } // scripted changes made so far

    // What the panel's boxes hold at this moment, for a rate change.
    RateChangeInputs rateChangeInputs() const;

    // The panel's inputs as they stand, the rate first, as the window saves them.
    std::vector<SetLine> parameterSet() const;

private:
    // One step under the lock; false where afterTick asks to stop or a scripted change is refused
    // (`problem` then says why). Strings are made only for a change that falls due.
    template <class AfterTick> bool stepLocked(SimState& s, QString& problem, AfterTick& afterTick)
    {
        if (nextScripted < dueMs.size() && elapsed >= dueMs[nextScripted]) {
            problem = applyDueChanges(s);
            if (!problem.isEmpty())
                return false;
        }
        tickOnce(s);
        return afterTick(static_cast<const SimState&>(s));
    }
    QString applyDueChanges(SimState& s); // under the record's lock
    void tickOnce(SimState& s);           // the tick, the clock and the battery read-out
    QString apply(const Assignment& a);
    QString apply(const Assignment& a, SimState& s); // under the record's lock
    RateChangeInputs rateChangeInputs(const SimState& s) const;
    double panelValue(const Input& input, const SimState& s) const; // what the input's widget holds

    SharedRecord record;
    // What the panel holds that the record cannot give back: the values typed into the boxes.
    InputPanel panel;
    QString batteryCurve; // the user's curve file, as named; empty: none read
    const RunPlan* plan = nullptr;
    std::size_t nextScripted = 0;
    long long tickCount = 0;
    long long elapsed = 0; // ms
    // The clock in whole ms at which each scripted change falls due, and at which a flight of
    // --seconds ends: compared as integers in every tick.
    std::vector<long long> dueMs;
    long long endMs = 0;
    int bar = 100; // battery bar, %
    double largestTension = 0;
};
