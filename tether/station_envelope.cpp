#include "station_envelope.h"

#include "cable.h"
#include "cable_drag.h"
#include "constants.h"
#include "lift_authority.h"
#include "motor_model.h"
#include "wind.h"

#include <cmath>

namespace tether {

namespace {

// In a steady wind the trim holds, besides the cable's weight, the wind's drag on the cable (its
// shape solved under both, the craft at (span, 0) and the mast at the origin) and on the body (the
// side factor, as the motion step takes it): `vertical` (N, down) and `horizontal` (N, the size of
// the whole horizontal pull, which the tilting motors balance with the body level). `cable` comes in
// as the still-air cable and leaves with the cable in wind's forces and length on the ground, calm
// included, as the tick takes it. Wind off, the still-air cable's forces stand. False where the cable
// in wind has no shape: then nothing is known to trim against.
bool windLoads(
    const SimState& s, double span, double height, CableShape& cable, double& vertical, double& horizontal)
{
    if (!s.windEnabled)
        return true;
    const double heading = s.windHeadingDeg / constants::degPerRad;
    const double ex = std::cos(heading), ey = std::sin(heading);
    // The still-air pull on the craft, towards the mast.
    const CableShape still = cable;
    double fx = -cable.horizForce, fy = 0, fz = -cable.vertForce;
    if (s.cableDiameter > 0 && s.cableDragCoefficient > 0) {
        DraggedCableInputs in;
        in.craft = {span, 0, height};
        in.mastTop = {0, 0, s.mastHeight};
        in.length = s.cableLength;
        in.weight = cableWeight(s);
        in.dragFactor = 0.5 * s.airDensity * s.cableDragCoefficient * s.cableDiameter;
        in.wind.base = s.windSpeed;
        in.wind.exponent = s.windShearExponent;
        in.wind.directionX = ex;
        in.wind.directionY = ey;
        Sensitivity sensitivity {};
        GroundedSensitivity groundedSensitivity {};
        StrandSensitivity strandSensitivity {};
        DraggedCable d;
        if (!s.cableGroundContact) {
            d = solveHangingDraggedCable(in, {fx, fy, fz}, sensitivity);
        } else {
            const DraggedCableGuess guess = stillAirGuess(in, still);
            d = solveDraggedCableOverGround(in, guess, sensitivity, groundedSensitivity, strandSensitivity);
        }
        if (!d.solved)
            return false;
        fx = d.craftForce[0];
        fy = d.craftForce[1];
        fz = d.craftForce[2];
        // The horizontal pull by its size: in wind it leaves the mast–craft plane.
        cable.horizForce = std::hypot(fx, fy);
        cable.vertForce = -fz;
        cable.tension = std::sqrt(fx * fx + fy * fy + fz * fz);
        cable.mastTension = std::sqrt(d.mastForce[0] * d.mastForce[0] + d.mastForce[1] * d.mastForce[1]
            + d.mastForce[2] * d.mastForce[2]);
        cable.groundLength = d.groundLength;
    }
    // The body's drag is per axis, on the air's velocity along it, as the motion step and the hold
    // take it.
    const double mean = s.airDragEnabled ? meanWindAt(s, height) : 0.0;
    const double wx = mean * ex, wy = mean * ey;
    vertical = -fz;
    horizontal = std::hypot(fx + s.dragSide * wx * std::fabs(wx), fy + s.dragSide * wy * std::fabs(wy));
    return true;
}

} // namespace

StationPoint stationAt(const SimState& s, double span, double height)
{
    StationPoint p;
    p.span = span;
    p.height = height;
    // Beyond the cable's reach the free catenary of the search still gives a nearly straight cable
    // (r < 1), which the length limit would not let the craft reach: no station there.
    if (std::hypot(span, height - s.mastHeight) < s.cableLength)
        p.cable = solveTether(s, span, height);
    const double hz2 = double(s.physicsRate * s.physicsRate);
    const double g = s.gravityEnabled ? s.gravity * hz2 : 0.0; // m/s²

    if (p.cable.regime != CableRegime::OutOfDomain) {
        double vertical = p.cable.vertForce, horizontal = p.cable.horizForce;
        p.cableShapeLost = !windLoads(s, span, height, p.cable, vertical, horizontal);
        if (!p.cableShapeLost) {
            const ControlledTrim t = controlledTrim(s, craftMass(s) * g + vertical, horizontal);
            p.trimmed = t.balanced;
            p.limit = t.limit;
            if (t.balanced) {
                p.duty = t.fixedDuty;
                p.tiltDuty = t.tiltDuty;
                p.tiltFromVertical = t.tiltFromVertical;
                p.power = t.power;
            }
        }
    }
    p.electrics = tetherPower(
        s.tetherSupplyVoltage, s.tetherResistancePerMetre * s.cableLength, p.power, s.tetherMinCraftVoltage);
    p.feasible = p.trimmed && p.limit == TrimLimit::None && (!s.tetherElectric || p.electrics.delivers);
    return p;
}

const char* infeasibleBy(const StationPoint& p)
{
    if (p.feasible)
        return "";
    if (p.cable.regime == CableRegime::OutOfDomain)
        return "reach";
    if (p.cableShapeLost)
        return "shape-lost";
    if (p.limit != TrimLimit::None)
        return trimLimitCode(p.limit);
    return p.trimmed ? "electrics" : "lift";
}

double maxWindAt(const SimState& s, double span, double height, bool* shapeLost)
{
    if (shapeLost)
        *shapeLost = false;
    if (!stationAt(s, span, height).feasible)
        return 0;
    constexpr double strongest = strongestWind;
    SimState windy = s;
    windy.windEnabled = true;
    double worst = strongest;
    for (int k = 0; k < 8; ++k) {
        windy.windHeadingDeg = 45.0 * k;
        windy.windSpeed = strongest;
        if (stationAt(windy, span, height).feasible)
            continue;
        double lo = 0, hi = std::min(strongest, worst);
        windy.windSpeed = hi;
        const StationPoint top = stationAt(windy, span, height);
        if (top.feasible)
            continue; // no worse than the worst so far
        // A wind in which the cable has no shape counts as one the station cannot hold.
        bool lostAtHi = top.cableShapeLost;
        while (hi - lo > 0.01) {
            windy.windSpeed = 0.5 * (lo + hi);
            const StationPoint p = stationAt(windy, span, height);
            if (p.feasible) {
                lo = windy.windSpeed;
            } else {
                hi = windy.windSpeed;
                lostAtHi = p.cableShapeLost;
            }
        }
        if (lo < worst) {
            worst = lo;
            if (shapeLost)
                *shapeLost = lostAtHi;
        }
    }
    return worst;
}

Envelope computeEnvelope(
    const SimState& s, const std::vector<double>& spans, const std::vector<double>& heights, bool withMaxWind)
{
    Envelope e;
    e.spans = spans;
    e.heights = heights;
    e.groundContact = s.cableGroundContact;
    e.points.reserve(spans.size() * heights.size());
    for (double height : heights)
        for (double span : spans) {
            e.points.push_back(stationAt(s, span, height));
            if (withMaxWind)
                e.points.back().maxWind = maxWindAt(s, span, height, &e.points.back().maxWindShapeLost);
        }
    return e;
}

bool parseEnvelopeField(const QString& text, EnvelopeField& field)
{
    if (text == QLatin1String("power"))
        field = EnvelopeField::Power;
    else if (text == QLatin1String("tension"))
        field = EnvelopeField::Tension;
    else if (text == QLatin1String("voltage"))
        field = EnvelopeField::Voltage;
    else if (text == QLatin1String("maxWind"))
        field = EnvelopeField::MaxWind;
    else
        return false;
    return true;
}

QString fieldTitle(EnvelopeField field)
{
    switch (field) {
    case EnvelopeField::Power:
        break;
    case EnvelopeField::Tension:
        return QStringLiteral("Натяжение кабеля у аппарата, Н");
    case EnvelopeField::Voltage:
        return QStringLiteral("Напряжение на аппарате, В");
    case EnvelopeField::MaxWind:
        return QStringLiteral("Наибольший ветер на 10 м, м/с");
    }
    return QStringLiteral("Мощность моторов, Вт");
}

bool fieldValue(const StationPoint& p, EnvelopeField field, double& value)
{
    switch (field) {
    case EnvelopeField::Power:
        value = p.power;
        return p.trimmed;
    case EnvelopeField::Tension:
        value = p.cable.tension;
        return p.cable.regime != CableRegime::OutOfDomain && !p.cableShapeLost;
    case EnvelopeField::Voltage:
        value = p.electrics.craftVoltage;
        return p.trimmed;
    case EnvelopeField::MaxWind:
        value = p.maxWind;
        return p.maxWind >= 0;
    }
    return false;
}

} // namespace tether
