#include "Scene.h"

#include "cable.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <vector>

namespace {

constexpr Rgba white {1, 1, 1, 1};
constexpr Rgba lightGrey {0.834f, 0.834f, 0.834f, 1};

// Points of the blade outline in units of Rp / 30: (a, b) in the rotor disc,
// d along the rotor axis, and the colour set before the vertex, if any.
struct BladePoint {
    double a, b, d;
    const Rgba* colour;
};
constexpr Rgba bladeLight {0.9f, 0.9f, 0.9f, 1.9f}; // alpha above 1 is clamped by GL, no effect
constexpr Rgba bladeDark {0.7f, 0.7f, 0.7f, 1};
constexpr BladePoint bladeOutline[8] = {
    {0, 1, 0, &bladeLight},
    {0, -1, 0, nullptr},
    {4, 1, 0, nullptr},
    {4, -1, 0, &bladeDark},
    {11, 5, -2, &bladeLight},
    {11, -2, 0, &bladeDark},
    {30, 1, 0, &bladeLight},
    {29, -1, 0, &bladeDark},
};

void emitBodyPoint(const SimState& s, GeometrySink& sink, double lx, double ly, double lz)
{
    const Vec3 w = bodyToWorld(s, lx, ly, lz);
    sink.vertex(w.x, w.y, w.z);
}

void drawSweptShapes(const SimState& s, SphereSweep& sweep, GeometrySink& sink)
{
    const double rb = s.bodyRadius, arm = s.armRadius, hs = s.fixedMotorRadius, hk = s.tiltMotorRadius;
    const double rod = s.rodThickness;

    // An ellipsoid with semi-axes (ax, ay, az) centred at the body point (cx, cy, cz).
    auto ellipsoid = [&](double ax, double ay, double az, double cx, double cy, double cz) {
        return [&s, ax, ay, az, cx, cy, cz](double c, double sn, double ct, double st, int) {
            return bodyToWorld(s, ax * ct * c + cx, ay * ct * sn + cy, az * st + cz);
        };
    };
    sweep.draw(sink, white, lightGrey, ellipsoid(rb, rb, rb / 5, 0, 0, 0));
    sweep.draw(sink, {0, 0, 1, 1}, {0.55f, 0.55f, 1, 1}, ellipsoid(hs, hs, hs, arm, 0, 0));
    sweep.draw(sink, {1, 0, 0, 1}, {1, 0.55f, 0.55f, 1}, ellipsoid(hs, hs, hs, -arm, 0, 0));
    const Rgba tkSet {0.834f, 0.557f, 1, 1}, tkClear {0.625f, 0, 1, 1};
    sweep.draw(sink, tkSet, tkClear, ellipsoid(hk, hk, hk, 0, arm, 0));
    sweep.draw(sink, tkSet, tkClear, ellipsoid(hk, hk, hk, 0, -arm, 0));

    // The arms join a small sphere at one motor with the neighbouring
    // meridian of the same sphere at the opposite motor, so every strip runs
    // the full length of the rod.
    sweep.draw(sink, white, lightGrey, [&s, rod, arm](double c, double sn, double ct, double st, int k) {
        return bodyToWorld(s, rod * ct * c + (k == 0 ? -arm : arm), rod * ct * sn, rod * st);
    });
    sweep.draw(sink, white, lightGrey, [&s, rod, arm](double c, double sn, double ct, double st, int k) {
        return bodyToWorld(s, rod * ct * c, rod * ct * sn + (k == 0 ? arm : -arm), rod * st);
    });
}

// Placement of a blade point in body coordinates for each motor; P and Q
// are the rotated disc coordinates, D the axial shift, all in metres.
enum class Rotor { Tk2, Tk1, Ts12, Ts11, Ts21, Ts22 };

Vec3 bladePointInBody(const SimState& s, Rotor rotor, double p, double q, double d)
{
    const double arm = s.armRadius, hs = s.fixedMotorRadius, hk = s.tiltMotorRadius;
    const double sinT = std::sin(s.tiltAngle), cosT = std::cos(s.tiltAngle);
    switch (rotor) {
    case Rotor::Tk2:
        return {p * sinT - (hk + d) * cosT, arm + q, p * cosT + (hk + d) * sinT};
    case Rotor::Tk1:
        return {p * sinT - (hk + d) * cosT, -(arm + q), p * cosT + (hk + d) * sinT};
    case Rotor::Ts12:
        return {arm + q, p, -hs + d};
    case Rotor::Ts11:
        return {arm + p, q, hs + d};
    case Rotor::Ts21:
        return {-arm + q, p, hs + d};
    case Rotor::Ts22:
        return {-arm + p, q, -hs + d};
    }
    return {0, 0, 0};
}

void drawBlades(const SimState& s, GeometrySink& sink)
{
    struct RotorOfMotor {
        Rotor rotor;
        int motor;
    };
    constexpr RotorOfMotor drawingOrder[6] = {
        {Rotor::Tk2, TK2},
        {Rotor::Tk1, TK1},
        {Rotor::Ts12, TS12},
        {Rotor::Ts11, TS11},
        {Rotor::Ts21, TS21},
        {Rotor::Ts22, TS22},
    };
    const double u = s.propellerRadius / 30;
    for (const RotorOfMotor& r : drawingOrder) {
        const double psi = s.motors[r.motor].rotorAngle;
        const double cosPsi = std::cos(psi), sinPsi = std::sin(psi);
        for (const double half : {1.0, -1.0}) { // the second blade is the first turned half a turn
            sink.begin(Primitive::TriangleStrip);
            for (const BladePoint& bp : bladeOutline) {
                if (bp.colour)
                    setColour(sink, *bp.colour);
                const double a = half * bp.a, b = half * bp.b;
                const double p = u * (a * cosPsi + b * sinPsi);
                const double q = u * (a * sinPsi - b * cosPsi);
                const Vec3 l = bladePointInBody(s, r.rotor, p, q, bp.d * u);
                emitBodyPoint(s, sink, l.x, l.y, l.z);
            }
            sink.end();
        }
    }
}

void drawIndicatorLines(const SimState& s, GeometrySink& sink)
{
    const double arm = s.armRadius;
    const double ts = 0.25 * std::sin(s.tiltAngle), tc = 0.25 * std::cos(s.tiltAngle);
    sink.begin(Primitive::Lines);
    setColour(sink, {1, 0, 0, 1});
    emitBodyPoint(s, sink, -1, 0, 0);
    emitBodyPoint(s, sink, 1, 0, 0);
    setColour(sink, {0, 1, 0, 1});
    emitBodyPoint(s, sink, 0, -1, 0);
    emitBodyPoint(s, sink, 0, 1, 0);
    setColour(sink, {0, 0, 1, 1});
    emitBodyPoint(s, sink, 0, 0, -0.25);
    emitBodyPoint(s, sink, 0, 0, 0.25);
    // Tilt markers through the tk pods, along the first in-plane direction of their discs.
    setColour(sink, {0, 0, 1, 1});
    emitBodyPoint(s, sink, -ts, arm, -tc);
    emitBodyPoint(s, sink, ts, arm, tc);
    setColour(sink, {0, 0, 1, 1});
    emitBodyPoint(s, sink, -ts, -arm, -tc);
    emitBodyPoint(s, sink, ts, -arm, tc);
    // Gravity, in world coordinates: "g:" / 10 metres whatever the rate.
    const double hz = double(s.physicsRate);
    setColour(sink, {1, 1, 0, 1});
    sink.vertex(s.positionX, s.positionY, s.positionZ);
    sink.vertex(s.positionX, s.positionY, s.positionZ - s.gravity * hz * hz / 10);
    sink.end();
}

// Semi-axis of a bead along one direction: the gap to its predecessor
// divided by the stretch, or the bead radius where the gap is small.
double beadSemiAxis(double gap, double radius, double stretch)
{
    if (gap <= radius)
        return radius;
    // A zero stretch leaves the axis undefined: infinite, so the bead is skipped.
    return stretch != 0 ? gap / stretch : std::numeric_limits<double>::infinity();
}

struct Bead {
    double h, z, ex, ez; // along-cable position, height and X / Z semi-axes, metres
};

void drawBead(const SimState& s, SphereSweep& sweep, GeometrySink& sink, const Bead& bead)
{
    const double ux = s.cableDirX, uy = s.cableDirY, rc = s.beadRadius;
    const double span = s.cableSpan, craftZ = s.positionZ;
    const Bead b = bead;
    sweep.draw(
        sink, {0, 0, 0, 1}, {0.525f, 0.525f, 0.525f, 1}, [=](double c, double sn, double ct, double st, int) {
            const double x = b.ex * ct * c + ux * b.h;
            double z = b.ez * st + b.z;
            // Near the craft the rope never rises above it.
            if (x >= span - 1)
                z = std::min(z, craftZ);
            return Vec3 {x, uy * b.h + rc * ct * sn, z};
        });
}

bool finite(const Bead& b)
{
    return std::isfinite(b.h) && std::isfinite(b.z) && std::isfinite(b.ex) && std::isfinite(b.ez);
}

void drawMast(const SimState& s, GeometrySink& sink)
{
    const double mx = s.mastBaseX, my = s.mastBaseY, rm = s.mastRadius, height = s.mastHeight;
    setColour(sink, {0.514f, 0.514f, 0.514f, 1});
    sink.begin(Primitive::QuadStrip);
    double theta = 0, c = 1, sn = 0;
    for (int j = 0; j <= 72; ++j) {
        if (j > 0) {
            theta += 0.1;
            c = std::cos(theta);
            sn = std::sin(theta);
        }
        sink.vertex(mx + rm * c, my + rm * sn, height);
        sink.vertex(mx + rm * c, my + rm * sn, 0);
    }
    sink.end();
}

} // namespace

Vec3 bodyToWorld(const SimState& s, double lx, double ly, double lz)
{
    const auto& m = s.attitude;
    return {m[0] * lx + m[1] * ly + m[2] * lz + s.positionX, m[3] * lx + m[4] * ly + m[5] * lz + s.positionY,
        m[6] * lx + m[7] * ly + m[8] * lz + s.positionZ};
}

void drawCraft(const SimState& s, SphereSweep& sweep, GeometrySink& sink)
{
    drawSweptShapes(s, sweep, sink);
    drawBlades(s, sink);
    drawIndicatorLines(s, sink);
}

// The physical cable's last stretch, from the last bead of the grid to the craft: a steep strand
// can rise the craft's whole height within one grid step, and a bead centred on the craft would
// then reach as far above it. Here beads of at most a grid step each cover the straight stretch
// end to end, the last one ending at the craft's centre, where the cable is tied.
void drawLastStretch(const SimState& s, SphereSweep& sweep, GeometrySink& sink, double fromH, double fromZ,
    double toZ, int beads)
{
    const double span = s.cableSpan, rc = s.beadRadius;
    const double dh = span - fromH, dz = toZ - fromZ;
    const double step = s.beadsPerMetre > 0 ? 1 / s.beadsPerMetre : std::hypot(dh, dz);
    const int pieces
        = int(std::min(double(std::max(beads, 1)), std::max(1.0, std::ceil(std::hypot(dh, dz) / step))));
    for (int k = 0; k < pieces; ++k) {
        const double mid = (k + 0.5) / pieces;
        const Bead bead {fromH + dh * mid, fromZ + dz * mid, std::max(rc, std::fabs(dh) / (2 * pieces)),
            std::max(rc, std::fabs(dz) / (2 * pieces))};
        if (!finite(bead))
            return;
        const double ux = s.cableDirX, uy = s.cableDirY;
        sweep.draw(sink, {0, 0, 0, 1}, {0.525f, 0.525f, 0.525f, 1},
            [=](double c, double sn, double ct, double st, int) {
                return Vec3 {
                    bead.ex * ct * c + ux * bead.h, uy * bead.h + rc * ct * sn, bead.ez * st + bead.z};
            });
    }
}

namespace {

// Most beads of one frame's chain, by the bead and vertex bounds.
int beadLimitOf(const SphereSweep& sweep)
{
    return std::max(2, std::min(maxBeadsPerFrame, maxBeadVerticesPerFrame / sweep.verticesPerSweep()));
}

// The cable in wind, along the shape physics solved for the record's craft force, from the craft to the
// mast top: the beads of the still-air chain (its grid density, thinned to the same bound), each
// stretched to its predecessor along every world axis so the rope stays closed out of the vertical plane.
// The free catenary knows no ground, and its pull is that of a cable hanging where the shape goes, under
// the ground too: its beads go there, so the rope is seen to pass under the ground, not to lie on it.
// Only the physical cable's beads are kept on the ground, which it does lie on.
void drawCableInWind(const SimState& s, SphereSweep& sweep, GeometrySink& sink, int beadLimit)
{
    const double rc = s.beadRadius, stretch = s.beadStretch;
    const double wanted = s.beadsPerMetre > 0 ? std::ceil(s.cableLength * s.beadsPerMetre) + 1 : 2.0;
    const int beads = int(std::max(2.0, std::min(double(beadLimit), wanted)));
    // The integration takes one step per point: a coarse chain is taken from a finer one, so its last
    // bead still meets the mast top.
    constexpr int leastSteps = 40;
    const int every = (leastSteps + beads - 2) / (beads - 1);
    std::vector<std::array<double, 3>> points(std::size_t((beads - 1) * every + 1));
    cableInWindPoints(s, int(points.size()), points.data());
    const double floor = s.cableGroundContact ? 0.0 : -std::numeric_limits<double>::infinity();
    double prevX = points[0][0], prevY = points[0][1], prevZ = std::max(floor, points[0][2]);
    for (int i = 0; i < beads; ++i) {
        const std::array<double, 3>& p = points[std::size_t(i * every)];
        const double x = p[0], y = p[1], z = std::max(floor, p[2]);
        const double ex = beadSemiAxis(std::fabs(x - prevX), rc, stretch);
        const double ey = beadSemiAxis(std::fabs(y - prevY), rc, stretch);
        const double ez = beadSemiAxis(std::fabs(z - prevZ), rc, stretch);
        prevX = x, prevY = y, prevZ = z;
        if (!(std::isfinite(x) && std::isfinite(y) && std::isfinite(z) && std::isfinite(ex)
                && std::isfinite(ey) && std::isfinite(ez)))
            continue;
        sweep.draw(sink, {0, 0, 0, 1}, {0.525f, 0.525f, 0.525f, 1},
            [=](double c, double sn, double ct, double st, int) {
                return Vec3 {x + ex * ct * c, y + ey * ct * sn, z + ez * st};
            });
    }
}

} // namespace

void drawCable(const SimState& s, SphereSweep& sweep, GeometrySink& sink)
{
    const double a = s.catenaryParam;
    const bool physical = s.cableGroundContact;
    // Before the cable model has run the catenary is undefined (0 / 0);
    // the mast alone is drawn until then. The physical cable also has a shape with a = 0.
    const bool solved = a > 0 || (physical && a == 0 && (s.cableGroundLength > 0 || s.cableSag > 0));
    if (s.cableWindActive) {
        drawCableInWind(s, sweep, sink, beadLimitOf(sweep));
    } else if (std::isfinite(a) && solved) {
        const double span = s.cableSpan, vertexOffset = s.cableVertexOffset;
        const double rc = s.beadRadius, stretch = s.beadStretch, craftZ = s.positionZ;

        const int beadLimit = beadLimitOf(sweep);
        const int gridLimit = beadLimit - 1; // one is kept for the final bead
        // The grid holds at most span · n + 2 beads; a denser grid is thinned.
        double perMetre = s.beadsPerMetre;
        if (span > 0 && perMetre > 0 && span * perMetre + 2 > gridLimit)
            perMetre = (gridLimit - 2) / span;

        double prevH = s.mastBaseX, prevZ = s.mastHeight; // the chain starts at the mast top
        int drawn = 0;
        // Zero beads per metre puts no bead on a grid (t = i / 0): only the final bead.
        if (perMetre != 0) {
            const double first = std::trunc((vertexOffset - span) * perMetre);
            const double last = vertexOffset * perMetre;
            for (int k = 0; k < gridLimit && first + k <= last; ++k) {
                const double t = (first + k) / perMetre; // from the lowest point, negative on the mast side
                const double h = span - vertexOffset + t;
                const double z = cableHeightFromLowest(s, t);
                if (!std::isfinite(z) || !std::isfinite(h))
                    continue;
                const double zb = std::max(0.0, z); // beads never go below the ground
                const Bead bead {h, zb, beadSemiAxis(std::fabs(h - prevH), rc, stretch),
                    beadSemiAxis(std::fabs(zb - prevZ), rc, stretch)};
                if (finite(bead)) {
                    drawBead(s, sweep, sink, bead);
                    ++drawn;
                }
                prevH = h;
                prevZ = zb;
            }
        }

        const double zF = std::max(0.0, craftZ);
        if (physical) {
            drawLastStretch(s, sweep, sink, prevH, prevZ, zF, beadLimit - drawn);
        } else {
            const Bead last {span, zF, beadSemiAxis(std::fabs(span - prevH), rc, stretch),
                beadSemiAxis(std::fabs(zF - prevZ), rc, stretch)};
            if (finite(last))
                drawBead(s, sweep, sink, last);
        }
    }
    drawMast(s, sink);
}

void drawWindAndHold(const SimState& s, GeometrySink& sink)
{
    if (s.windEnabled) {
        // An arrow from the craft where the air goes, a metre per 2 m/s, its head a fifth of it.
        const double x = s.windX / 2, y = s.windY / 2, z = s.windZ / 2;
        const double length = std::sqrt(x * x + y * y + z * z);
        if (length > 1e-6) {
            const double px = s.positionX, py = s.positionY, pz = s.positionZ;
            const double tipX = px + x, tipY = py + y, tipZ = pz + z;
            // The head's barbs lie in the horizontal, across the arrow.
            const double across = std::hypot(x, y) > 1e-9 ? 0.1 / std::hypot(x, y) : 0.0;
            sink.begin(Primitive::Lines);
            sink.colour(0.1f, 0.45f, 0.95f, 1.0f);
            sink.vertex(px, py, pz);
            sink.vertex(tipX, tipY, tipZ);
            for (double side : {-1.0, 1.0}) {
                sink.vertex(tipX, tipY, tipZ);
                sink.vertex(tipX - 0.2 * x - side * across * length * y,
                    tipY - 0.2 * y + side * across * length * x, tipZ - 0.2 * z);
            }
            sink.end();
        }
    }
    if (s.positionHold) {
        // A cross on the ground under the hold point, a metre each way.
        sink.begin(Primitive::Lines);
        sink.colour(0.95f, 0.25f, 0.1f, 1.0f);
        sink.vertex(s.holdX - 1, s.holdY, 0.02);
        sink.vertex(s.holdX + 1, s.holdY, 0.02);
        sink.vertex(s.holdX, s.holdY - 1, 0.02);
        sink.vertex(s.holdX, s.holdY + 1, 0.02);
        sink.end();
    }
}

void drawScene(const SimState& s, GeometrySink& sink)
{
    SphereSweep sweep(s.detailLevel);
    drawCraft(s, sweep, sink);
    if (s.cableConnected)
        drawCable(s, sweep, sink);
    drawWindAndHold(s, sink);
}
