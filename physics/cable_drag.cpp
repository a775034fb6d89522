#include "cable_drag.h"
#include "SimState.h"
#include "cable.h"
#include "constants.h"
#include "wind.h"

#include <algorithm>
#include <cmath>

namespace {

// RK4 steps along the cable.
constexpr int freeSteps = 40;
constexpr int heightSamples = 32; // the wind profile's table over the cable's heights
constexpr int newtonLimit = 16;
constexpr double closeEnough = 1e-3; // m at the mast top

Vec3 add(const Vec3& a, const Vec3& b, double k)
{
    return {a[0] + k * b[0], a[1] + k * b[1], a[2] + k * b[2]};
}

double norm(const Vec3& v)
{
    return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
}

// The wind speed over height, tabulated once per solve: the power law costs a pow per call.
class SpeedTable {
public:
    SpeedTable(const WindProfile& w, double top)
    {
        top_ = std::max(top, w.floor) + 1;
        for (int i = 0; i <= heightSamples; ++i) {
            const double z = top_ * i / heightSamples;
            speed_[std::size_t(i)] = w.base * std::pow(std::max(z, w.floor) / 10, w.exponent) + w.extra;
        }
    }
    double at(double z) const
    {
        const double x = std::clamp(z, 0.0, top_) / top_ * heightSamples;
        const int i = std::min(int(x), heightSamples - 1);
        const double f = x - i;
        return speed_[std::size_t(i)] * (1 - f) + speed_[std::size_t(i) + 1] * f;
    }

private:
    double top_ = 1;
    std::array<double, heightSamples + 1> speed_ {};
};

struct Cable {
    const DraggedCableInputs& in;
    SpeedTable speeds;

    // d(r, T)/ds at a point.
    void derivative(const Vec3& r, const Vec3& T, Vec3& dr, Vec3& dT) const
    {
        const double t = norm(T);
        const Vec3 u {T[0] / t, T[1] / t, T[2] / t};
        dr = u;
        dT = {0, 0, in.weight};
        const double speed = speeds.at(r[2]);
        if (speed == 0 || in.dragFactor == 0)
            return;
        const Vec3 v {speed * in.wind.directionX, speed * in.wind.directionY, 0};
        const double along = v[0] * u[0] + v[1] * u[1];
        const Vec3 vn {v[0] - along * u[0], v[1] - along * u[1], -along * u[2]};
        const double k = in.dragFactor * norm(vn);
        for (int i = 0; i < 3; ++i)
            dT[std::size_t(i)] -= k * vn[std::size_t(i)];
    }

    // Integrates from the craft with the end force `craftForce` (the tension there, pointing into
    // the cable); the mast end's position and tension. False where the tension vanishes.
    // Integrates from the craft with the end force `craftForce` (the tension there, pointing into
    // the cable) in `steps` RK4 steps; the mast end's position and tension and the lowest height
    // reached, and the points at each step when asked. False where the tension vanishes.
    bool integrate(const Vec3& craftForce, Vec3& end, Vec3& endTension, double& lowest, int steps = freeSteps,
        Vec3* points = nullptr) const
    {
        const double h = in.length / steps;
        Vec3 r = in.craft, T = craftForce;
        lowest = r[2];
        for (int k = 0; k < steps; ++k) {
            if (points)
                points[k] = r;
            if (!(norm(T) > 1e-9))
                return false;
            Vec3 dr1, dT1, dr2, dT2, dr3, dT3, dr4, dT4;
            derivative(r, T, dr1, dT1);
            derivative(add(r, dr1, h / 2), add(T, dT1, h / 2), dr2, dT2);
            derivative(add(r, dr2, h / 2), add(T, dT2, h / 2), dr3, dT3);
            derivative(add(r, dr3, h), add(T, dT3, h), dr4, dT4);
            for (std::size_t i = 0; i < 3; ++i) {
                r[i] += h / 6 * (dr1[i] + 2 * dr2[i] + 2 * dr3[i] + dr4[i]);
                T[i] += h / 6 * (dT1[i] + 2 * dT2[i] + 2 * dT3[i] + dT4[i]);
            }
            lowest = std::min(lowest, r[2]);
        }
        if (points)
            points[steps] = r;
        end = r;
        endTension = T;
        return std::isfinite(r[0] + r[1] + r[2] + T[0] + T[1] + T[2]);
    }
};

// x := x − J⁻¹·f for a 3 × 3 J; false when J is singular.
bool newtonStep(const double J[3][3], const Vec3& f, Vec3& x)
{
    const double det = J[0][0] * (J[1][1] * J[2][2] - J[1][2] * J[2][1])
        - J[0][1] * (J[1][0] * J[2][2] - J[1][2] * J[2][0])
        + J[0][2] * (J[1][0] * J[2][1] - J[1][1] * J[2][0]);
    if (!(std::fabs(det) > 0) || !std::isfinite(det))
        return false;
    double inv[3][3];
    inv[0][0] = (J[1][1] * J[2][2] - J[1][2] * J[2][1]) / det;
    inv[0][1] = (J[0][2] * J[2][1] - J[0][1] * J[2][2]) / det;
    inv[0][2] = (J[0][1] * J[1][2] - J[0][2] * J[1][1]) / det;
    inv[1][0] = (J[1][2] * J[2][0] - J[1][0] * J[2][2]) / det;
    inv[1][1] = (J[0][0] * J[2][2] - J[0][2] * J[2][0]) / det;
    inv[1][2] = (J[0][2] * J[1][0] - J[0][0] * J[1][2]) / det;
    inv[2][0] = (J[1][0] * J[2][1] - J[1][1] * J[2][0]) / det;
    inv[2][1] = (J[0][1] * J[2][0] - J[0][0] * J[2][1]) / det;
    inv[2][2] = (J[0][0] * J[1][1] - J[0][1] * J[1][0]) / det;
    for (int i = 0; i < 3; ++i)
        x[std::size_t(i)] -= inv[i][0] * f[0] + inv[i][1] * f[1] + inv[i][2] * f[2];
    return true;
}

double topOf(const DraggedCableInputs& in)
{
    return std::max(in.craft[2], in.mastTop[2]);
}

} // namespace

DraggedCable solveDraggedCable(const DraggedCableInputs& in, const Vec3& guess, Sensitivity& sensitivity)
{
    DraggedCable out;
    const Cable cable {in, SpeedTable(in.wind, topOf(in))};
    // The ends must be closer than the cable is long.
    const Vec3 chord = add(in.mastTop, in.craft, -1);
    if (!(norm(chord) < in.length) || !(in.length > 0) || !(in.weight > 0))
        return out;
    Vec3 F = guess;
    if (!(norm(F) > 0) || !std::isfinite(norm(F)))
        F = chord; // any pull towards the mast top
    Vec3 end, endT;
    double lowest = 0, nextLowest = 0;
    if (!cable.integrate(F, end, endT, lowest))
        return out;
    const auto known = [&] {
        return std::any_of(sensitivity.begin(), sensitivity.end(), [](double v) { return v != 0; });
    };
    const auto differences = [&] {
        const double step = 1e-6 * std::max(norm(F), 1e-3);
        for (int j = 0; j < 3; ++j) {
            Vec3 Fj = F, endJ, endTJ;
            double ignored = 0;
            Fj[std::size_t(j)] += step;
            if (!cable.integrate(Fj, endJ, endTJ, ignored))
                return false;
            for (int i = 0; i < 3; ++i)
                sensitivity[std::size_t(3 * i + j)] = (endJ[std::size_t(i)] - end[std::size_t(i)]) / step;
        }
        return true;
    };
    bool fresh = false;
    for (int it = 0; it <= newtonLimit; ++it) {
        const Vec3 miss = add(end, in.mastTop, -1);
        out.miss = norm(miss);
        out.iterations = it;
        if (out.miss < closeEnough) {
            out.solved = true;
            out.craftForce = F;
            out.mastForce = {-endT[0], -endT[1], -endT[2]};
            out.lowest = lowest;
            return out;
        }
        if (it == newtonLimit)
            break;
        if (!known() || (it > 0 && it % 4 == 0 && !fresh)) {
            if (!differences())
                break;
            fresh = true;
        }
        const double J[3][3] = {{sensitivity[0], sensitivity[1], sensitivity[2]},
            {sensitivity[3], sensitivity[4], sensitivity[5]},
            {sensitivity[6], sensitivity[7], sensitivity[8]}};
        Vec3 next = F;
        if (!newtonStep(J, miss, next)) {
            if (fresh || !differences())
                break;
            fresh = true;
            continue;
        }
        // A step that would collapse the force is shortened: the tension must keep pulling the craft
        // along the cable.
        Vec3 delta = add(next, F, -1);
        double scale = 1;
        while (norm(add(F, delta, scale)) < 0.1 * norm(F) && scale > 1e-3)
            scale /= 2;
        delta = {delta[0] * scale, delta[1] * scale, delta[2] * scale};
        const Vec3 nextF = add(F, delta, 1);
        Vec3 nextEnd, nextT;
        if (!cable.integrate(nextF, nextEnd, nextT, nextLowest)) {
            // Too far a step into a cable with no tension left: start over from fresh differences.
            if (fresh || !differences())
                break;
            fresh = true;
            continue;
        }
        // Broyden's update: the sensitivity now maps this step onto the end's move exactly.
        const Vec3 moved = add(nextEnd, end, -1);
        const double dd = delta[0] * delta[0] + delta[1] * delta[1] + delta[2] * delta[2];
        if (dd > 0)
            for (int i = 0; i < 3; ++i) {
                const double predicted = J[i][0] * delta[0] + J[i][1] * delta[1] + J[i][2] * delta[2];
                const double r = (moved[std::size_t(i)] - predicted) / dd;
                for (int j = 0; j < 3; ++j)
                    sensitivity[std::size_t(3 * i + j)] += r * delta[std::size_t(j)];
            }
        F = nextF;
        end = nextEnd;
        endT = nextT;
        lowest = nextLowest;
        fresh = false;
    }
    // No convergence: the next solve starts from fresh differences.
    sensitivity.fill(0);
    return out;
}

void draggedCablePoints(const DraggedCableInputs& in, const Vec3& craftForce, int count, Vec3* out)
{
    const Cable cable {in, SpeedTable(in.wind, topOf(in))};
    Vec3 end, endT;
    double lowest = 0;
    cable.integrate(craftForce, end, endT, lowest, std::max(count, 2) - 1, out);
}

DraggedCableInputs draggedCableInputs(const SimState& s)
{
    DraggedCableInputs in;
    in.craft = {s.positionX, s.positionY, s.positionZ};
    in.mastTop = {s.mastBaseX, s.mastBaseY, s.mastHeight};
    in.length = s.cableLength;
    in.weight = s.cableWeightPerMetre;
    in.dragFactor = 0.5 * s.airDensity * s.cableDragCoefficient * s.cableDiameter;
    const double heading = s.windHeadingDeg / constants::degPerRad;
    in.wind.base = s.windSpeed;
    in.wind.exponent = s.windShearExponent;
    in.wind.extra = gustAt(s, s.flightTime.msecsSinceStartOfDay() / 1000.0);
    in.wind.directionX = std::cos(heading);
    in.wind.directionY = std::sin(heading);
    return in;
}

void cableInWindPoints(const SimState& s, int count, std::array<double, 3>* out)
{
    draggedCablePoints(draggedCableInputs(s), {s.cableForceX, s.cableForceY, s.cableForceZ}, count, out);
}
