// The tether: catenary shape and forces between the mast top and the craft.
#include "cable.h"
#include "catenary.h"
#include "constants.h"
#include "guards.h"
#include "steps.h"

#include "cable_drag.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace {

bool isFinite(const CableShape& c)
{
    return std::isfinite(c.param) && std::isfinite(c.horizForce) && std::isfinite(c.vertexOffset)
        && std::isfinite(c.sag) && std::isfinite(c.tension) && std::isfinite(c.vertForce)
        && std::isfinite(c.mastTension);
}

// The free catenary of the stepping search, with V = T − H taken as the downward force.
CableShape searchedCatenary(
    const SimState& s, double l, double z, double w, CatenarySearch& search, bool& unsound)
{
    CableShape c;
    const double h = z - s.mastHeight;
    const double L = s.cableLength;
    // The catenary exists only for |h| < L (beyond that the craft is out of the cable's reach and atanh
    // has no value) and l > 0 (straight above or below the mast foot it degenerates to a = 0).
    if (!(std::fabs(h) < L && l > 0))
        return c;
    const double r = std::sqrt(L * L - h * h) / l;
    // r exactly 1 is a cable pulled straight: take the first step, which is what the search gives for
    // every r just above or below 1, instead of u = 0 and a = l / 0.
    const double u
        = r == 1 ? s.sinhSearchStep : solveCatenaryShape(r, s.sinhSearchStep, s.sinhSearchLimit, search);
    const double a = u > 0 ? l / (2 * u) : 0.0;
    // a = 0 (a step that is not positive, or l so small that a underflows) has no shape either.
    if (!(a > 0))
        return c;
    c.param = a;
    c.horizForce = w * a;
    c.vertexOffset = (std::atanh(h / L) * 2 * a + l) * 0.5;
    c.sag = (std::cosh(c.vertexOffset / a) - 1) * a;
    c.tension = (c.sag + a) * w;
    c.vertForce = c.tension - c.horizForce;
    c.mastTension = c.tension - w * h;
    if (!isFinite(c)) {
        unsound = true;
        return CableShape {};
    }
    c.regime = CableRegime::Free;
    return c;
}

// A tick in wind without a shape: one more in the run of them (held at the largest int, where the
// once-a-second ramp no longer matters), and this tick's miss.
void countMiss(SimState& s)
{
    if (s.cableWindMisses < std::numeric_limits<int>::max())
        ++s.cableWindMisses;
    s.cableWindShapeMisses = 1;
}

// The cable's pulls on the craft and the mast top in world axes, the record's one pull the motion
// takes: with the wind and the cable's drag on, from the cable loaded by its weight and the wind's
// drag, warm-started from the last tick's; otherwise, and where that has no solution, from the
// model's forces in the vertical plane through the mast and the craft (H along the direction, V
// down), exactly.
void pullInWind(SimState& s, const CableShape& still)
{
    const CableRegime regime = still.regime;
    const bool inWind = s.windEnabled && s.cableDiameter > 0 && s.cableDragCoefficient > 0
        && regime != CableRegime::OutOfDomain;
    // The last tick's shape, before this tick's pulls overwrite it; only the wind's solve reads it.
    std::optional<DraggedCable> last;
    if (inWind)
        last = draggedCableOf(s);
    const double H = s.cableHorizForce, V = s.cableVertForce;
    const double w = s.cableWeightPerMetre;
    s.cableForceX = -H * s.cableDirX;
    s.cableForceY = -H * s.cableDirY;
    s.cableForceZ = -V;
    // The mast carries what of the weight the craft and the ground do not: the rest of the hanging
    // weight for the free catenary, the hanging arc's vertical pull where the cable lies on the ground.
    const bool grounded = regime == CableRegime::GroundContact || regime == CableRegime::Slack;
    const double mastDown = grounded
        ? std::sqrt(std::max(0.0, s.cableMastTension * s.cableMastTension - H * H))
        : w * s.cableLength - V;
    s.cableMastForceX = H * s.cableDirX;
    s.cableMastForceY = H * s.cableDirY;
    s.cableMastForceZ = regime == CableRegime::OutOfDomain ? 0.0 : -mastDown;

    s.cableWindActive = false;
    s.cableWindCraftArc = 0;
    s.cableWindGroundLength = 0;
    s.cableWindSlack = false;
    s.cableWindRunTension = 0;
    if (!inWind)
        return;
    // With the option on the shape is solved at every wind speed, calm included: at 0 m/s it is the
    // catenary's own, the limit of a small wind's, with no switch of model there.
    const DraggedCableInputs in = draggedCableInputs(s);
    const DraggedCable& lastShape = *last;
    const bool wasActive = lastShape.solved;
    // A wind with no finite drag along the cable has no shape: the still-air pull stands, and the
    // guard says so.
    if (!draggedCableInputsSound(in)) {
        guard::countKept(guard::Site::Cable, s.guardKept);
        countMiss(s);
        return;
    }
    const Vec3 stillPull {s.cableForceX, s.cableForceY, s.cableForceZ};
    // The costly start from a weaker wind is tried when the shape is first lost, then once a second.
    const bool ramp = std::fmod(s.cableWindMisses, double(s.physicsRate)) == 0;
    DraggedCable d;
    if (!s.cableGroundContact) {
        d = solveHangingDraggedCable(
            in, wasActive ? lastShape.craftForce : stillPull, s.cableWindSensitivity, ramp);
    } else {
        // From the last tick's shape, or from the still-air cable's.
        DraggedCableGuess guess = stillAirGuess(in, still);
        if (wasActive)
            followShape(guess, lastShape);
        d = solveDraggedCableOverGround(in, guess, s.cableWindSensitivity, s.cableWindGroundedSensitivity,
            s.cableWindStrandSensitivity, ramp);
    }
    s.cableWindIterations = d.iterations;
    s.cableWindIntegrationSteps = d.integrationSteps;
    // No shape in wind: the still-air pull stands.
    if (!d.solved) {
        countMiss(s);
        return;
    }
    s.cableWindMisses = 0;
    keepDraggedCable(s, d);
    s.cableTension = std::sqrt(d.craftForce[0] * d.craftForce[0] + d.craftForce[1] * d.craftForce[1]
        + d.craftForce[2] * d.craftForce[2]);
    s.cableMastTension = std::sqrt(
        d.mastForce[0] * d.mastForce[0] + d.mastForce[1] * d.mastForce[1] + d.mastForce[2] * d.mastForce[2]);
}

} // namespace

double cableWeight(const SimState& s)
{
    const int hz = s.physicsRate;
    return s.cableLinearDensity * s.gravity * (hz * hz);
}

CableShape solveTether(
    const SimState& s, double span, double craftHeight, CatenarySearch& search, bool* unsound)
{
    search.tested = 0;
    bool notFinite = false;
    CableShape c;
    if (s.cableGroundContact)
        c = solveCableOnGround({s.mastHeight, craftHeight, span, s.cableLength, cableWeight(s)});
    else
        c = searchedCatenary(s, span, craftHeight, cableWeight(s), search, notFinite);
    if (unsound)
        *unsound = notFinite;
    return c;
}

CableShape solveTether(const SimState& s, double span, double craftHeight, bool* unsound)
{
    CatenarySearch fresh;
    return solveTether(s, span, craftHeight, fresh, unsound);
}

double cableHeightFromLowest(const SimState& s, double fromLowest)
{
    const double a = s.catenaryParam;
    if (!s.cableGroundContact)
        return s.positionZ - s.cableSag + a * (std::cosh(fromLowest / a) - 1);
    // The physical cable's regime, as the record keeps it: a stretch on the ground with arcs (a > 0) or
    // without tension (a = 0), else one arc (or, with a = 0, the vertical strands above the mast foot).
    CableShape c;
    c.regime = s.cableGroundLength > 0 ? (a > 0 ? CableRegime::GroundContact : CableRegime::Slack)
                                       : CableRegime::Free;
    c.param = a;
    c.vertexOffset = s.cableVertexOffset;
    c.sag = s.cableSag;
    c.groundLength = s.cableGroundLength;
    c.touchdownMast = s.cableTouchdownMast;
    c.touchdownCraft = s.cableTouchdownCraft;
    const CableEnds ends {s.mastHeight, s.positionZ, s.cableSpan, s.cableLength, s.cableWeightPerMetre};
    return cableHeightAt(c, ends, s.cableSpan - s.cableVertexOffset + fromLowest);
}

void stepCable(SimState& s)
{
    const double h = s.positionZ - s.mastHeight;
    const double dx = s.positionX - s.mastBaseX;
    const double dy = s.positionY - s.mastBaseY;
    const double l = std::sqrt(dy * dy + dx * dx);
    s.cableHeightDiff = h;
    s.cableSpan = l;
    guard::storeFinite(s.cableWeightPerMetre, cableWeight(s), guard::Site::Cable, s.guardKept);

    bool unsound = false;
    const CableShape c = solveTether(s, l, s.positionZ, s.catenarySearch, &unsound);
    s.catenarySearchSteps = s.cableGroundContact ? 0 : s.catenarySearch.tested;
    if (c.regime != CableRegime::OutOfDomain) {
        s.catenaryParam = c.param;
        s.cableHorizForce = c.horizForce;
        s.cableVertexOffset = c.vertexOffset;
        s.cableSag = c.sag;
        s.cableTension = c.tension;
        s.cableVertForce = c.vertForce;
        s.cableMastTension = c.mastTension;
        s.cableGroundLength = c.groundLength;
        s.cableTouchdownMast = c.touchdownMast;
        s.cableTouchdownCraft = c.touchdownCraft;
    } else {
        // No shape this tick: the cable pulls with nothing (a last pull kept would go on acting while
        // the length limit holds the craft), and the last shape stays for the read-outs and drawing.
        if (unsound)
            guard::countKept(guard::Site::Cable, s.guardKept);
        s.cableHorizForce = 0;
        s.cableVertForce = 0;
        s.cableTension = 0;
        s.cableMastTension = 0;
    }

    // Pull direction from the mast foot (the origin) to the craft; undefined straight above it, where
    // the last direction stands.
    if (s.positionX != 0 || s.positionY != 0) {
        // atan(x / y) with y = 0 is ±π/2, taken without the division by zero.
        const double phi = s.positionY != 0 ? std::atan(s.positionX / s.positionY)
                                            : (s.positionX > 0 ? constants::halfPi : -constants::halfPi);
        double dirX = std::sin(phi);
        double dirY = std::cos(phi);
        if (s.positionY < 0) {
            dirX = -dirX;
            dirY = -dirY;
        }
        s.cableAzimuth = phi;
        s.cableDirX = dirX;
        s.cableDirY = dirY;
    }

    pullInWind(s, c);

    // The cable feeds the motors: nothing is drawn from the battery.
    for (MotorRecord& m : s.motors)
        m.energyWh = 0;
}
