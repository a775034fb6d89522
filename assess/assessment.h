#pragma once

#include "report.h"

#include "SimState.h"
#include "guards.h"

#include <array>
#include <cstdint>
#include <vector>

// Watches the ticks of one flight and gathers its report. It only reads the record: the energy
// ledger, the extremes and the events live here, so a flight with or without it is the same flight.
// Plain data, no shared state: one per flight, any number on any threads.
// Where the record's inputs start the report's hold and wind statistics (statsFromEvent 1 the
// arrival, 2 the height, anything else the moment statsFromTime), and those inputs for a start.
StatisticsStart statisticsStartOf(const SimState& s);
void setStatisticsStart(SimState& s, const StatisticsStart& start);

class FlightAssessment {
public:
    // The hold's and the wind's figures gather from where the record's inputs start them
    // (statisticsStartOf); when the inputs change in flight, they start anew from there.
    FlightAssessment() = default;

    // After each tick, with the flight's clock and its guards' count. `settingsChanged`: the lift
    // margin's inputs may have changed before this tick (the first tick, a scripted change).
    void afterTick(
        const SimState& s, long long elapsedMs, const guard::KeptValues& kept, bool settingsChanged);

    // The condition has held in some tick so far (events only: never-left-ground holds at the end).
    bool happened(Warning w) const { return firstMs[std::size_t(w)] >= 0; }

    // The report as of now. `s` the record after the last tick, `stoppedBy` what ended the flight.
    FlightReport report(const SimState& s, long long elapsedMs, long long ticks, const QString& stoppedBy,
        const guard::KeptValues& kept) const;

private:
    void raise(Warning w, long long atMs)
    {
        if (firstMs[std::size_t(w)] < 0)
            firstMs[std::size_t(w)] = atMs;
    }
    void assessLift(const SimState& s, long long atMs);
    void assessTetheredLift(const SimState& s, long long atMs); // every tick on the cable

    std::array<long long, warningCount> firstMs = filled(-1); // ms of simulated time; -1 not yet

    double batteryJ = 0; // J drawn while the cable was not connected
    double cableJ = 0;   // J delivered through the cable

    // The last second of simulated time, tick by tick, for the peak one-second mean. Every offered
    // rate divides 1000 ms, so at most 50 ticks make up a second.
    struct TickEnergy {
        double joules;
        long long ms;
    };
    static constexpr std::size_t windowCapacity = 64; // a power of two above 50 + 1
    std::array<TickEnergy, windowCapacity> window {};
    std::size_t windowFirst = 0;
    std::size_t windowSize = 0;
    double windowJ = 0;
    long long windowMs = 0;
    double peakW = 0;
    bool fullSecondSeen = false;
    long long lastElapsedMs = 0;

    double lowestThrustToWeight = 0;
    bool thrustToWeightKnown = false;
    double lowestControllerThrustToWeight = 0;
    bool controllerThrustToWeightKnown = false;
    bool liftFails = false; // the margin that applies was 1 or less at some tick

    double previousZ = 0; // m, positionZ after the last tick
    bool started = false;
    bool leftGround = false;
    double maxZ = 0;
    double maxSpeedSquared = 0; // (m/s)²
    double lowestUprightDeg = 90;
    double maxTension = 0;
    long long outOfDomainTicks = 0;
    long long searchSteps = 0, windIterations = 0, windIntegrationSteps = 0, windShapeMisses = 0;
    long long shapeLostSpell = 0, longestShapeLostSpell = 0; // ticks in a row without a shape in wind
    std::uint64_t keptBefore = 0;
    std::uint64_t cableKeptBefore = 0;

    // Lost control: an episode of tilt beyond lostTiltDeg or of a height error that grew past
    // lostHeightErrorM, held for more than lostForMs. A height error that a new target opens is
    // the controller's task, not its failure: it counts once it has come within the bound.
    void assessControl(const SimState& s, long long atMs);
    long long lostSinceMs = -1;         // ms the present episode began; -1 none
    bool heightErrorWithinSeen = false; // since the target height last changed
    double lastTargetHeight = 0;        // m
    bool targetHeightSeen = false;

    // A goal not met: below (above) the target height with the lift correction at its top (at
    // zero), or not yet at the hold point with the push at its limit, and no headway of headwayM for
    // more than notReachedForMs. Gaps off the limit under gapMs, as the loops hunt about it, do not
    // end a spell.
    struct Spell {
        long long sinceMs = -1; // -1: none
        long long lastMs = -1;
        double fromM = 0; // m, the distance from the goal when the spell (or its last headway) began
        // True once the condition has held that long; `distanceM` from the goal now.
        bool lasted(bool holds, double distanceM, long long atMs);
    };
    static constexpr long long gapMs = 500;
    static constexpr double headwayM = 0.5;
    void assessGoals(const SimState& s, long long atMs, bool pushAtLimit);
    Spell climbSpell, sinkSpell, holdPushSpell;
    double heightAtRaiseM = 0;     // m, when height-not-reached was raised
    double targetAtRaiseM = 0;     // m
    double lowestLiftToWeight = 0; // of the controller's lowest duties, tilting motors upright
    bool lowestLiftToWeightKnown = false;

public:
    static constexpr long long notReachedForMs = 10000;

public:
    static constexpr double lostTiltDeg = 20;     // body Z axis from the vertical
    static constexpr double lostHeightErrorM = 5; // |target height − height|
    static constexpr long long lostForMs = 2000;

private:
    // The battery pack, while batteryPack is on
    void assessPack(const SimState& s, long long atMs, double joules);
    void reportPack(const SimState& s, long long elapsedMs, FlightReport& r) const;
    bool packSeen = false;
    double packLowestVoltage = 0;  // V
    double packPeakCurrent = 0;    // A
    double packPeakCRate = 0;      // 1/h
    double packFedJ = 0;           // J the motors drew while the pack fed them
    long long packFedMs = 0;       // ms the pack fed them
    long long packTakeoverMs = -1; // ms when the pack first took over from the tether
    double packBackupS = 0;        // s it would then last to the reserve
    bool packCutOff = false;       // the pack cut off (battery-empty)
    bool packCutOffSpent = false;  // with its charge spent rather than at the cut-off voltage
    double packCutOffVoltage = 0;  // V, its terminal voltage then

    // Wind and station keeping
    void assessWindAndHold(const SimState& s, long long atMs);
    void reportWindAndHold(FlightReport& r) const;
    void restartStatistics(); // the hold's and the wind's figures, gathered afresh
    StatisticsStart statsFrom;
    long long statsFromMs = -1; // when the statistics began; -1: not yet
    bool holdArrived = false;   // at the point since the hold was switched on or the point moved
    double holdPointX = 0;      // m, the point arrived at
    double holdPointY = 0;
    bool holdWasOn = false;
    long long windTicks = 0;
    double windMeanSum = 0; // m/s summed over the ticks in wind
    double airspeedSum = 0; // m/s
    double airspeedMax = 0; // m/s
    long long holdTicks = 0;
    double holdSquares = 0;          // m²
    double holdMax = 0;              // m
    std::vector<double> holdSamples; // m, every tick's excursion, for exact percentiles
    long long holdOutSinceMs = -1;   // the excursion beyond the tolerance since then; -1: inside
    long long saturatedSinceMs = -1; // the push at its limit since then; -1: not at it
    long long saturatedLastMs = -1;  // the last time it was at it
    double saturatedFromM = 0;       // the excursion when it got there
    double maxMastTension = 0;       // N

    static std::array<long long, warningCount> filled(long long v)
    {
        std::array<long long, warningCount> a {};
        a.fill(v);
        return a;
    }
};
