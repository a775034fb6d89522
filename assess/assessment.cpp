#include "assessment.h"

#include "battery.h"
#include "constants.h"
#include "lift_authority.h"
#include "motor_model.h"
#include "steps.h"
#include "telemetry.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double joulesPerWh = 3600;

double seconds(long long ms)
{
    return double(ms) / 1000;
}

} // namespace

void FlightAssessment::assessLift(const SimState& s, long long atMs)
{
    const int hz = s.physicsRate;
    const double weightN = s.gravityEnabled ? s.massTotal * s.gravity * (hz * hz) : 0.0;
    if (!(weightN > 0))
        return; // nothing to lift
    // One motor's thrust in N as the motor step computes it, so the margin is that of the flight.
    const double upper = 6 * motorLift(s, s.escDutyMax) / weightN;
    lowestThrustToWeight = thrustToWeightKnown ? std::min(lowestThrustToWeight, upper) : upper;
    thrustToWeightKnown = true;
    double applies = upper;
    if (s.stabilizationEnabled) {
        // The duties the controller commands with its pitch, roll and heading corrections at zero
        // and its lift correction at the limit; the cubics are concave there, so corrections only
        // lower the sum.
        const LiftAuthority a = liftAuthority(s);
        const double controlled = controlledLift(s, 0) / weightN;
        lowestLiftToWeight = (4 * motorLift(s, a.fixedLowest) + 2 * motorLift(s, a.tiltDuty)) / weightN;
        lowestLiftToWeightKnown = true;
        lowestControllerThrustToWeight = controllerThrustToWeightKnown
            ? std::min(lowestControllerThrustToWeight, controlled)
            : controlled;
        controllerThrustToWeightKnown = true;
        applies = controlled;
    }
    if (!(applies > 1)) {
        liftFails = true;
        raise(Warning::CannotLift, atMs);
    }
}

void FlightAssessment::assessTetheredLift(const SimState& s, long long atMs)
{
    const int hz = s.physicsRate;
    const double weightN = s.gravityEnabled ? s.massTotal * s.gravity * (hz * hz) : 0.0;
    if (!(weightN > 0) || !s.stabilizationEnabled)
        return;
    // The cable's pull is a load as the weight is: its vertical part to be lifted, its horizontal
    // part taken by the tilting pair's thrust, which then lifts that much less.
    const double load = weightN - s.cableForceZ;
    const double lift = controlledLift(s, std::hypot(s.cableForceX, s.cableForceY));
    const double ratio = lift / load;
    if (!std::isfinite(ratio) || !(load > 0))
        return;
    lowestControllerThrustToWeight
        = controllerThrustToWeightKnown ? std::min(lowestControllerThrustToWeight, ratio) : ratio;
    controllerThrustToWeightKnown = true;
    if (!(ratio > 1)) {
        liftFails = true;
        raise(Warning::CannotLift, atMs);
    }
}

void FlightAssessment::assessControl(const SimState& s, long long atMs)
{
    if (!s.stabilizationEnabled) {
        lostSinceMs = -1;
        return;
    }
    const double heightError = std::fabs(s.targetHeight - s.positionZ);
    if (!targetHeightSeen || s.targetHeight != lastTargetHeight) {
        targetHeightSeen = true;
        lastTargetHeight = s.targetHeight;
        heightErrorWithinSeen = false;
    }
    if (heightError <= lostHeightErrorM)
        heightErrorWithinSeen = true;
    const bool lost
        = 90 - s.uprightDeg > lostTiltDeg || (heightErrorWithinSeen && heightError > lostHeightErrorM);
    if (!lost) {
        lostSinceMs = -1;
        return;
    }
    if (lostSinceMs < 0)
        lostSinceMs = atMs;
    if (atMs - lostSinceMs > lostForMs)
        raise(Warning::LostControl, lostSinceMs);
}

bool FlightAssessment::Spell::lasted(bool holds, double distanceM, long long atMs)
{
    if (!holds) {
        if (sinceMs >= 0 && atMs - lastMs > gapMs)
            sinceMs = -1;
        return false;
    }
    if (sinceMs < 0 || atMs - lastMs > gapMs || distanceM < fromM - headwayM) {
        sinceMs = atMs;
        fromM = distanceM;
    }
    lastMs = atMs;
    return atMs - sinceMs > notReachedForMs;
}

void FlightAssessment::assessGoals(const SimState& s, long long atMs, bool pushAtLimit)
{
    if (!s.stabilizationEnabled) {
        climbSpell = sinkSpell = holdPushSpell = Spell {};
        return;
    }
    const double below = s.targetHeight - s.positionZ; // m
    if (climbSpell.lasted(below > heightReachedM && s.liftCorrection >= s.liftDutyLimit, below, atMs)
        && !happened(Warning::HeightNotReached)) {
        raise(Warning::HeightNotReached, climbSpell.sinceMs);
        heightAtRaiseM = s.positionZ;
        targetAtRaiseM = s.targetHeight;
    }
    if (sinkSpell.lasted(-below > heightReachedM && s.liftCorrection <= 0, -below, atMs))
        raise(Warning::CannotDescend, sinkSpell.sinceMs);
    const bool holding = s.positionHold && !holdArrived;
    if (holdPushSpell.lasted(holding && pushAtLimit, s.holdError, atMs))
        raise(Warning::HoldNotReached, holdPushSpell.sinceMs);
}

void FlightAssessment::afterTick(
    const SimState& s, long long elapsedMs, const guard::KeptValues& kept, bool settingsChanged)
{
    const int hz = s.physicsRate;
    if (!started) {
        started = true;
        previousZ = s.positionZ;
        maxZ = s.positionZ;
    }
    if (settingsChanged)
        assessLift(s, elapsedMs);
    if (s.cableConnected)
        assessTetheredLift(s, elapsedMs);

    // This tick's electrical energy: each motor's power per tick is its joules in the tick.
    double joules = 0;
    for (const MotorRecord& m : s.motors)
        joules += m.powerPerTick;
    if (s.cableConnected)
        cableJ += joules;
    else
        batteryJ += joules;
    // 1000·m / (g/Wh) watt-hours, compared without the division. The pack's own limits replace the
    // tank's while it is on.
    if (!s.batteryPack && batteryJ * s.batteryGramsPerWh >= 1000 * joulesPerWh * s.batteryMass)
        raise(Warning::BatteryEmpty, elapsedMs);

    // The window keeps the shortest run of last ticks that spans a second.
    const long long tickMs = elapsedMs - lastElapsedMs;
    lastElapsedMs = elapsedMs;
    window[(windowFirst + windowSize) % windowCapacity] = {joules, tickMs};
    ++windowSize;
    windowJ += joules;
    windowMs += tickMs;
    while (windowSize > 1 && windowMs - window[windowFirst].ms >= 1000) {
        windowJ -= window[windowFirst].joules;
        windowMs -= window[windowFirst].ms;
        windowFirst = (windowFirst + 1) % windowCapacity;
        --windowSize;
    }
    if (windowMs >= 1000) {
        fullSecondSeen = true;
        peakW = std::max(peakW, windowMs == 1000 ? windowJ : windowJ * 1000 / double(windowMs));
    }

    // Airborne and higher than a tick ago: the craft climbs under its own lift.
    const double z = s.positionZ;
    const bool onGround = z <= restingHeight(s);
    if (!onGround && z > previousZ)
        leftGround = true;
    else if (onGround && leftGround)
        raise(Warning::TouchedDown, elapsedMs);
    previousZ = z;
    maxZ = std::max(maxZ, z);
    if (s.uprightDeg < 0)
        raise(Warning::Inverted, elapsedMs);
    lowestUprightDeg = std::min(lowestUprightDeg, s.uprightDeg);
    const double speedSquared
        = (s.velocityX * s.velocityX + s.velocityY * s.velocityY + s.velocityZ * s.velocityZ)
        * double(hz * hz);
    maxSpeedSquared = std::max(maxSpeedSquared, speedSquared);

    if (s.cableConnected) {
        maxTension = std::max(maxTension, s.cableTension);
        const std::uint64_t cableKept = kept.at(guard::Site::Cable);
        // The physical cable has a shape wherever the mast top is nearer than the cable's length,
        // straight above the mast foot too; the free catenary's search needs |h| < L and l > 0.
        const bool inDomain = s.cableGroundContact
            ? std::hypot(s.cableSpan, s.cableHeightDiff) < s.cableLength
            : std::fabs(s.cableHeightDiff) < s.cableLength && s.cableSpan > 0;
        const bool solved = inDomain && cableKept == cableKeptBefore;
        cableKeptBefore = cableKept;
        if (!solved) {
            ++outOfDomainTicks;
            raise(Warning::CableOutOfDomain, elapsedMs);
        } else if (!s.cableGroundContact && s.cableVertexOffset > 0 && s.cableVertexOffset < s.cableSpan
            && z - s.cableSag < 0) {
            // The lowest point lies between the mast and the craft, f below the craft's end (the
            // physical cable lies on the ground instead).
            raise(Warning::CableBelowGround, elapsedMs);
        }
        if (s.tetherElectric && s.tetherBrownout)
            raise(Warning::TetherBrownout, elapsedMs);
    }
    searchSteps += s.catenarySearchSteps;
    windIterations += s.cableWindIterations;
    windIntegrationSteps += s.cableWindIntegrationSteps;
    if (s.cableWindShapeMisses > 0) {
        windShapeMisses += s.cableWindShapeMisses;
        longestShapeLostSpell = std::max(longestShapeLostSpell, ++shapeLostSpell);
        raise(Warning::CableShapeLost, elapsedMs);
    } else {
        shapeLostSpell = 0;
    }
    if (s.rotorAirflow && s.rotorVortexRing)
        raise(Warning::VortexRing, elapsedMs);
    if (s.rotorAirflow && s.rotorUncalibrated)
        raise(Warning::RotorUncalibrated, elapsedMs);
    assessControl(s, elapsedMs);
    if (s.batteryPack)
        assessPack(s, elapsedMs, joules);
    assessWindAndHold(s, elapsedMs);
    const std::uint64_t keptNow = kept.total();
    if (keptNow != keptBefore) {
        keptBefore = keptNow;
        raise(Warning::GuardKeptValue, elapsedMs);
    }
}

FlightReport FlightAssessment::report(const SimState& s, long long elapsedMs, long long ticks,
    const QString& stoppedBy, const guard::KeptValues& kept) const
{
    FlightReport r;
    r.simulatedSeconds = seconds(elapsedMs);
    r.ticks = ticks;
    r.stoppedBy = stoppedBy;
    const double totalJ = batteryJ + cableJ;
    r.meanPowerW = elapsedMs > 0 ? totalJ / r.simulatedSeconds : 0.0;
    r.peakPowerW = fullSecondSeen ? peakW : r.meanPowerW;
    r.batteryEnergyWh = batteryJ / joulesPerWh;
    r.cableEnergyWh = cableJ / joulesPerWh;
    r.batteryCapacityWh = capacityWh(s);
    if (std::isfinite(r.batteryCapacityWh) && r.batteryCapacityWh > 0) {
        r.batteryLeftPercent = std::max(0.0, 100 - r.batteryEnergyWh * 100 / r.batteryCapacityWh);
        if (r.meanPowerW > 0)
            r.enduranceS = r.batteryCapacityWh * joulesPerWh / r.meanPowerW;
    }
    if (happened(Warning::BatteryEmpty))
        r.batteryEmptyAtS = seconds(firstMs[std::size_t(Warning::BatteryEmpty)]);
    if (thrustToWeightKnown)
        r.thrustToWeight = lowestThrustToWeight;
    if (controllerThrustToWeightKnown)
        r.controllerThrustToWeight = lowestControllerThrustToWeight;
    r.canLift = !liftFails;
    r.leftGround = leftGround;
    r.maxHeightM = maxZ;
    r.maxSpeedMS = std::sqrt(maxSpeedSquared);
    r.maxTiltDeg = std::max(0.0, 90 - lowestUprightDeg);
    r.maxCableTensionN = maxTension;
    r.travelXM = s.travelX;
    r.cableOutOfDomainTicks = outOfDomainTicks;
    r.guardKeptValues = kept.total();
    r.catenarySearchSteps = searchSteps;
    r.cableWindIterations = windIterations;
    r.cableWindIntegrationSteps = windIntegrationSteps;
    r.cableWindShapeMisses = windShapeMisses;
    r.cableShapeLostSpellTicks = longestShapeLostSpell;
    if (happened(Warning::CableShapeLost))
        r.cableShapeLostAtS = seconds(firstMs[std::size_t(Warning::CableShapeLost)]);
    if (s.batteryPack)
        reportPack(s, elapsedMs, r);
    reportWindAndHold(r);

    std::array<long long, warningCount> at = firstMs;
    if (!leftGround && ticks > 0)
        at[std::size_t(Warning::NeverLeftGround)] = 0; // from the start on
    for (int i = 0; i < warningCount; ++i) {
        if (at[std::size_t(i)] < 0)
            continue;
        const Warning w = Warning(i);
        QString message = QString::fromUtf8(warningMeaning(w)); // the meanings are UTF-8 ("²")
        QString russian = QString::fromUtf8(warningRussianMeaning(w));
        if (w == Warning::BatteryEmpty && packCutOff) {
            message = packCutOffSpent
                ? QStringLiteral("the pack gave its whole charge and cut off; from then on it fed the motors "
                                 "nothing")
                : QStringLiteral(
                    "the pack's terminal voltage fell to %1 V, below the cut-off of %2 V, and it "
                    "cut off; from then on it fed the motors nothing")
                      .arg(packCutOffVoltage, 0, 'f', 2)
                      .arg(s.cellsSeries * s.cellCutoffVoltage, 0, 'f', 2);
            russian = packCutOffSpent
                ? QStringLiteral("аккумулятор отдал весь заряд и отключился; с тех пор он не питал моторы")
                : QStringLiteral("напряжение на выводах аккумулятора упало до %1 В, ниже отсечки %2 В, и он "
                                 "отключился; с тех пор он не питал моторы")
                      .arg(packCutOffVoltage, 0, 'f', 2)
                      .arg(s.cellsSeries * s.cellCutoffVoltage, 0, 'f', 2);
        } else if (w == Warning::CannotLift) {
            const double ratio = r.controllerThrustToWeight.value_or(r.thrustToWeight.value_or(0));
            message += QStringLiteral(" (thrust to weight %1)").arg(ratio, 0, 'f', 3);
            russian += QStringLiteral(" (тяга / вес %1)").arg(ratio, 0, 'f', 3);
        } else if (w == Warning::CableOutOfDomain) {
            message += QStringLiteral(" (%1 ticks)").arg(outOfDomainTicks);
            russian += QStringLiteral(" (тактов: %1)").arg(outOfDomainTicks);
        } else if (w == Warning::HeightNotReached) {
            message += QStringLiteral(" (%1 m of %2 m)")
                           .arg(heightAtRaiseM, 0, 'f', 2)
                           .arg(targetAtRaiseM, 0, 'f', 2);
            russian += QStringLiteral(" (%1 м из %2 м)")
                           .arg(heightAtRaiseM, 0, 'f', 2)
                           .arg(targetAtRaiseM, 0, 'f', 2);
        } else if (w == Warning::CannotDescend && lowestLiftToWeightKnown) {
            message += QStringLiteral(" (thrust to weight at the lowest duties %1)")
                           .arg(lowestLiftToWeight, 0, 'f', 3);
            russian += QStringLiteral(" (тяга / вес при наименьших скважностях %1)")
                           .arg(lowestLiftToWeight, 0, 'f', 3);
        } else if (w == Warning::CableShapeLost) {
            message += QStringLiteral(" (%1 ticks, at most %2 in a row)")
                           .arg(windShapeMisses)
                           .arg(longestShapeLostSpell);
            russian += QStringLiteral(" (тактов: %1, подряд не более %2)")
                           .arg(windShapeMisses)
                           .arg(longestShapeLostSpell);
        } else if (w == Warning::GuardKeptValue) {
            QStringList sites;
            for (int k = 0; k < guard::siteCount; ++k)
                if (kept.bySite[std::size_t(k)] > 0)
                    sites << QStringLiteral("%1 %2")
                                 .arg(guard::siteName(guard::Site(k)))
                                 .arg(kept.bySite[std::size_t(k)]);
            message += QStringLiteral(" (%1)").arg(sites.join(QStringLiteral(", ")));
            russian += QStringLiteral(" (%1)").arg(sites.join(QStringLiteral(", ")));
        }
        r.warnings.push_back({w, seconds(at[std::size_t(i)]), message, russian});
    }
    std::stable_sort(r.warnings.begin(), r.warnings.end(),
        [](const FlightWarning& a, const FlightWarning& b) { return a.atS < b.atS; });
    return r;
}

void FlightAssessment::assessPack(const SimState& s, long long atMs, double joules)
{
    if (!packSeen) {
        packSeen = true;
        packLowestVoltage = s.batteryVoltage;
    }
    packLowestVoltage = std::min(packLowestVoltage, s.batteryVoltage);
    packPeakCurrent = std::max(packPeakCurrent, s.batteryCurrent);
    packPeakCRate = std::max(packPeakCRate, s.batteryCRate);
    if (s.batteryFeeding) {
        packFedJ += joules;
        packFedMs += 1000 / s.physicsRate;
        if (s.cableConnected && packTakeoverMs < 0) {
            packTakeoverMs = atMs;
            packBackupS = secondsAtPower(s, s.batteryStateOfCharge, s.batteryReserve, joules * s.physicsRate);
        }
    }
    if (s.batteryStateOfCharge <= s.batteryReserve)
        raise(Warning::BatteryReserve, atMs);
    if (s.batteryVoltage < s.cellsSeries * s.cellCutoffVoltage)
        raise(Warning::BatteryCutoff, atMs);
    if (s.batteryCRate > s.cellMaxCRate)
        raise(Warning::BatteryOvercurrent, atMs);
    if (s.batteryBrownout)
        raise(Warning::BatteryBrownout, atMs);
    if (s.batteryChargeRefused)
        raise(Warning::BatteryFull, atMs);
    // The pack that cut off is the empty battery: --until battery-empty ends the run there.
    if (s.batteryCutOff && !happened(Warning::BatteryEmpty)) {
        raise(Warning::BatteryEmpty, atMs);
        packCutOff = true;
        packCutOffSpent = !(s.batteryVoltage < s.cellsSeries * s.cellCutoffVoltage);
        packCutOffVoltage = s.batteryVoltage;
    }
}

void FlightAssessment::reportPack(const SimState& s, long long elapsedMs, FlightReport& r) const
{
    const PackRatings pack = packRatings(s);
    r.packMassKg = pack.massKg;
    r.packEnergyWh = packEnergyWh(s);
    r.packStateOfChargePercent = s.batteryStateOfCharge;
    r.packLowestVoltageV = packSeen ? packLowestVoltage : s.batteryVoltage;
    r.packPeakCurrentA = packPeakCurrent;
    r.packPeakCRate = packPeakCRate;
    r.packCellEnergyWh = s.batteryCellEnergyWh;
    r.packLossWh = s.batteryLossWh;
    if (packTakeoverMs >= 0) {
        r.packTakeoverAtS = seconds(packTakeoverMs);
        r.packBackupS = packBackupS;
    }

    // Reached in the flight: when. Not reached: the time so far and what the charge left gives at the
    // mean power the pack fed; none while it fed nothing.
    const double soFar = seconds(elapsedMs);
    const double meanW = packFedMs > 0 ? packFedJ / seconds(packFedMs) : 0.0;
    // A pack that cut off reaches nothing more: its end is the cut-off, whichever way it came.
    const auto endurance = [&](Warning w, double toSoc) -> std::optional<double> {
        if (happened(w))
            return seconds(firstMs[std::size_t(w)]);
        if (packCutOff)
            return w == Warning::BatteryCutoff ? r.batteryEmptyAtS : std::nullopt;
        if (!(meanW > 0))
            return std::nullopt;
        return soFar + secondsAtPower(s, s.batteryStateOfCharge, toSoc, meanW);
    };
    r.packEnduranceToReserveS = endurance(Warning::BatteryReserve, s.batteryReserve);
    r.packEnduranceToCutoffS = endurance(Warning::BatteryCutoff, cutoffStateOfCharge(s, meanW));
    if (r.packEnduranceToReserveS && r.packEnduranceToCutoffS)
        r.packLimitedBy = *r.packEnduranceToCutoffS < *r.packEnduranceToReserveS ? QStringLiteral("cut-off")
                                                                                 : QStringLiteral("reserve");
    else if (r.packEnduranceToCutoffS)
        r.packLimitedBy = QStringLiteral("cut-off");

    // The battery in use is the pack: its energy, its charge, and how long a full one lasts to the
    // cut-off (as flown, or at the mean power the pack fed; the flight's mean while it fed nothing).
    r.batteryCapacityWh = *r.packEnergyWh;
    r.batteryLeftPercent = std::max(0.0, s.batteryStateOfCharge);
    r.enduranceS = r.packEnduranceToCutoffS;
    if (!r.enduranceS && r.meanPowerW > 0) {
        const double full = secondsAtPower(s, 100, cutoffStateOfCharge(s, r.meanPowerW), r.meanPowerW);
        r.enduranceS = full > 0 ? std::optional<double>(full) : std::nullopt;
    }
}

StatisticsStart statisticsStartOf(const SimState& s)
{
    using Event = StatisticsStart::Event;
    switch (s.statsFromEvent) {
    case 1:
        return {Event::HoldArrived, 0};
    case 2:
        return {Event::HeightReached, 0};
    default:
        return {Event::None, s.statsFromTime};
    }
}

void setStatisticsStart(SimState& s, const StatisticsStart& start)
{
    s.statsFromEvent = int(start.event);
    s.statsFromTime = start.atS;
}

void FlightAssessment::restartStatistics()
{
    statsFromMs = -1;
    windTicks = 0;
    windMeanSum = airspeedSum = airspeedMax = 0;
    holdTicks = 0;
    holdSquares = holdMax = 0;
    holdSamples.clear();
}

void FlightAssessment::assessWindAndHold(const SimState& s, long long atMs)
{
    // A start chosen anew in flight (the window's report, a scripted change) begins the figures again
    // from there: a moment already past starts them now, an event already past at its next holding.
    if (const StatisticsStart wanted = statisticsStartOf(s); wanted != statsFrom) {
        statsFrom = wanted;
        restartStatistics();
    }
    if (s.cableConnected)
        maxMastTension = std::max(maxMastTension, s.cableMastTension);
    const bool holding = s.positionHold && s.stabilizationEnabled;
    // Arrived: within the tolerance of the point since the hold came on or the point last moved.
    if (!holding || !holdWasOn || s.holdX != holdPointX || s.holdY != holdPointY) {
        holdArrived = false;
        holdPointX = s.holdX;
        holdPointY = s.holdY;
    }
    holdWasOn = holding;
    if (holding && s.holdError <= s.holdTolerance)
        holdArrived = true;
    if (statsFromMs < 0) {
        switch (statsFrom.event) {
        case StatisticsStart::Event::None:
            if (seconds(atMs) >= statsFrom.atS)
                statsFromMs = atMs;
            break;
        case StatisticsStart::Event::HoldArrived:
            if (holdArrived)
                statsFromMs = atMs;
            break;
        case StatisticsStart::Event::HeightReached:
            if (s.stabilizationEnabled && std::fabs(s.targetHeight - s.positionZ) <= heightReachedM)
                statsFromMs = atMs;
            break;
        }
    }
    const bool gathering = statsFromMs >= 0;

    if (s.windEnabled && gathering) {
        ++windTicks;
        windMeanSum += s.windMeanAtCraft;
        airspeedSum += s.airspeed;
        airspeedMax = std::max(airspeedMax, s.airspeed);
    }
    if (!holding) {
        holdOutSinceMs = saturatedSinceMs = -1;
        assessGoals(s, atMs, false);
        return;
    }
    const double e = s.holdError;
    if (gathering) {
        ++holdTicks;
        holdSquares += e * e;
        holdMax = std::max(holdMax, e);
        holdSamples.push_back(e);
    }

    // Lost: out of tolerance for that long after the craft had arrived; the trip there is no loss.
    constexpr long long lastingMs = 2000;
    if (e > s.holdTolerance && holdArrived) {
        if (holdOutSinceMs < 0)
            holdOutSinceMs = atMs;
        if (atMs - holdOutSinceMs > lastingMs)
            raise(Warning::HoldLost, atMs);
    } else {
        holdOutSinceMs = -1;
    }
    // The push at its limit: a motor commanded to the top of the ESC's range, the tilting motors
    // turned all the way over or as far as the hold tilts them (within a stepper step), or the
    // height loop at the top of its lift authority (where the controller takes the tilting motors'
    // thrust for lift, so nothing pushes back).
    const double tiltDeg = std::fabs(constants::halfPi - s.tiltAngle) * constants::degPerRad;
    const double stepDeg = s.tiltStepsPer90 > 0 ? 90 / s.tiltStepsPer90 : 0.0;
    bool saturated = std::fabs(s.tiltSteps) >= s.tiltStepsPer90 || s.liftCorrection >= s.liftDutyLimit
        || tiltDeg >= s.holdMaxTiltDeg - stepDeg;
    for (const MotorRecord& m : s.motors)
        saturated = saturated || m.dutyTarget >= s.escDutyMax;
    assessGoals(s, atMs, saturated);
    // The loops hunt about the limit, leaving it for a few ticks at a time: a spell at it lasts
    // until half a second passes without it.
    if (saturated) {
        if (saturatedSinceMs < 0 || atMs - saturatedLastMs > gapMs) {
            saturatedSinceMs = atMs;
            saturatedFromM = e;
        }
        saturatedLastMs = atMs;
        // Carried off by the wind: a metre further from the point than when the spell began.
        constexpr double carriedM = 1;
        const bool windy = s.windEnabled && s.windMeanAtCraft > 0;
        if (windy && atMs - saturatedSinceMs > lastingMs && e > saturatedFromM + carriedM)
            raise(Warning::WindBeyondThrust, atMs);
    } else if (saturatedSinceMs >= 0 && atMs - saturatedLastMs > gapMs) {
        saturatedSinceMs = -1;
    }
}

void FlightAssessment::reportWindAndHold(FlightReport& r) const
{
    r.maxMastTensionN = maxMastTension;
    if (windTicks > 0) {
        r.meanWindMS = windMeanSum / double(windTicks);
        r.meanAirspeedMS = airspeedSum / double(windTicks);
        r.maxAirspeedMS = airspeedMax;
    }
    if (statsFromMs >= 0 && (statsFrom.event != StatisticsStart::Event::None || statsFrom.atS > 0))
        r.statsFromS = seconds(statsFromMs);
    if (holdTicks > 0) {
        r.holdRmsM = std::sqrt(holdSquares / double(holdTicks));
        r.holdMaxM = holdMax;
        // The nearest rank: the smallest sample that at least 95 % of the samples do not exceed.
        std::vector<double> sorted = holdSamples;
        const std::size_t rank = std::size_t(std::ceil(0.95 * double(sorted.size())));
        const auto at = sorted.begin() + std::ptrdiff_t(std::max<std::size_t>(rank, 1) - 1);
        std::nth_element(sorted.begin(), at, sorted.end());
        r.holdP95M = *at;
    }
}
