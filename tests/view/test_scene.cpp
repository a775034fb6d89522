#include "RecordingSink.h"
#include "Scene.h"
#include "cable.h"
#include "cable_shape.h"
#include "steps.h"

#include <QtTest>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

// The frame's geometry through a recording sink: counts, coordinates and
// colours of the craft, the cable beads and the mast, without a GL context.

namespace {

constexpr int sweepCount = 7;  // body, four pods, two arms
constexpr int bladeCount = 12; // two per motor

SimState levelAtOrigin()
{
    SimState s;
    s.attitude = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    s.positionX = s.positionY = s.positionZ = 0;
    return s;
}

RecordingSink record(const SimState& s)
{
    RecordingSink sink;
    drawScene(s, sink);
    return sink;
}

// Batches [first, first + count) of the recording.
struct Extents {
    double minX = 1e300, maxX = -1e300, minY = 1e300, maxY = -1e300, minZ = 1e300, maxZ = -1e300;
};
Extents extentsOf(const RecordingSink& sink, int first, int count)
{
    Extents e;
    for (int b = first; b < first + count; ++b)
        for (const auto& v : sink.batches[b].vertices) {
            e.minX = std::min(e.minX, v.x), e.maxX = std::max(e.maxX, v.x);
            e.minY = std::min(e.minY, v.y), e.maxY = std::max(e.maxY, v.y);
            e.minZ = std::min(e.minZ, v.z), e.maxZ = std::max(e.maxZ, v.z);
        }
    return e;
}

// The sweep's angles step by 1.57 / detail, not π / 2: its half-turn meridian
// has cos 3.14 = -0.9999987, so the extents on that side fall short by ~1e-6.
bool close(double actual, double expected)
{
    return std::fabs(actual - expected) <= 1e-5 * std::max(1.0, std::fabs(expected));
}
#define QCOMPARE_CLOSE(actual, expected)                                                                     \
    QVERIFY2(close(actual, expected),                                                                        \
        qPrintable(QStringLiteral("%1 vs %2").arg(actual, 0, 'g', 17).arg(expected)))

bool sameColour(const Rgba& a, const Rgba& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// A cable along +X whose catenary passes through the craft and the mast top:
// lowest point `vertexOffset` metres short of the craft.
SimState withCable(double span, double vertexOffset, double catenary, double craftZ)
{
    SimState s = levelAtOrigin();
    s.cableConnected = true;
    s.cableDirX = 1;
    s.cableDirY = 0;
    s.cableSpan = span;
    s.cableVertexOffset = vertexOffset;
    s.catenaryParam = catenary;
    s.positionX = span;
    s.positionZ = craftZ;
    s.cableSag = catenary * (std::cosh(vertexOffset / catenary) - 1);
    s.mastHeight = craftZ - s.cableSag + catenary * (std::cosh((vertexOffset - span) / catenary) - 1);
    return s;
}

constexpr int craftBatches(int stripsPerSweep)
{
    return sweepCount * stripsPerSweep + bladeCount + 1;
}

} // namespace

class TestScene : public QObject {
    Q_OBJECT

private slots:
    void defaultFrameShape()
    {
        const RecordingSink sink = record(SimState());
        QCOMPARE(int(sink.batches.size()), craftBatches(16));
        for (int b = 0; b < sweepCount * 16; ++b) {
            QCOMPARE(sink.batches[b].primitive, Primitive::TriangleStrip);
            QCOMPARE(int(sink.batches[b].vertices.size()), 34);
        }
        for (int b = sweepCount * 16; b < sweepCount * 16 + bladeCount; ++b) {
            QCOMPARE(sink.batches[b].primitive, Primitive::TriangleStrip);
            QCOMPARE(int(sink.batches[b].vertices.size()), 8);
        }
        QCOMPARE(sink.batches.back().primitive, Primitive::Lines);
        QCOMPARE(int(sink.batches.back().vertices.size()), 12);
    }

    void sweepSizeFollowsTheDetail_data()
    {
        QTest::addColumn<double>("detail");
        QTest::addColumn<int>("strips");
        QTest::addColumn<int>("pairs");
        QTest::newRow("1") << 1.0 << 4 << 5;
        QTest::newRow("4") << 4.0 << 16 << 17;
        QTest::newRow("1.2 (last latitude short of 6.28)") << 1.2 << 5 << 5;
        // The loops never end for these; the drawing uses detail 1.
        QTest::newRow("0") << 0.0 << 4 << 5;
        QTest::newRow("negative") << -3.0 << 4 << 5;
        QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << 4 << 5;
        // Bounded work: the widget allows 1e9.
        QTest::newRow("1e9") << 1e9 << 65 << 65;
    }
    void sweepSizeFollowsTheDetail()
    {
        QFETCH(double, detail);
        QFETCH(int, strips);
        QFETCH(int, pairs);
        SimState s;
        s.detailLevel = detail;
        const RecordingSink sink = record(s);
        QCOMPARE(int(sink.batches.size()), craftBatches(strips));
        for (int b = 0; b < sweepCount * strips; ++b) {
            QCOMPARE(int(sink.batches[b].vertices.size()), 2 * pairs);
            QCOMPARE(sink.batches[b].colourCalls, pairs);
            for (const auto& v : sink.batches[b].vertices)
                QVERIFY(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z));
        }
    }

    // The shade flag runs on from shape to shape: with an odd number of pairs
    // per sweep, every second shape starts with its flag-set colour.
    void shadeFlagCarriesAcrossShapes_data()
    {
        QTest::addColumn<double>("detail");
        QTest::addColumn<bool>("podStartsSet");
        QTest::newRow("4: 272 pairs per sweep") << 4.0 << false;
        QTest::newRow("1.2: 25 pairs per sweep") << 1.2 << true;
    }
    void shadeFlagCarriesAcrossShapes()
    {
        QFETCH(double, detail);
        QFETCH(bool, podStartsSet);
        SimState s;
        s.detailLevel = detail;
        const RecordingSink sink = record(s);
        const int strips = SphereSweep(detail).strips();
        const Rgba bodyClear {0.834f, 0.834f, 0.834f, 1}, bodySet {1, 1, 1, 1};
        const Rgba podSet {0, 0, 1, 1}, podClear {0.55f, 0.55f, 1, 1};
        QVERIFY(sameColour(sink.batches[0].vertices[0].colour, bodyClear));
        QVERIFY(sameColour(sink.batches[0].vertices[2].colour, bodySet));
        QVERIFY(sameColour(sink.batches[strips].vertices[0].colour, podStartsSet ? podSet : podClear));
    }

    void levelCraftAtTheOrigin()
    {
        const SimState s = levelAtOrigin();
        const RecordingSink sink = record(s);
        const Extents body = extentsOf(sink, 0, 16);
        QCOMPARE(body.maxX, 0.528);
        QCOMPARE_CLOSE(body.minX, -0.528);
        QCOMPARE_CLOSE(body.maxY, 0.528);
        QCOMPARE_CLOSE(body.minY, -0.528);
        QCOMPARE_CLOSE(body.maxZ, 0.528 / 5);
        QCOMPARE_CLOSE(body.minZ, -0.528 / 5);
        for (const double side : {1.0, -1.0}) { // ts pods at +X, then -X
            const Extents pod = extentsOf(sink, side > 0 ? 16 : 32, 16);
            QCOMPARE_CLOSE((pod.minX + pod.maxX) / 2, side * 1.1744);
            QCOMPARE_CLOSE(pod.maxX - pod.minX, 2 * 0.0896);
            QCOMPARE_CLOSE(pod.minY + pod.maxY, 0.0);
        }
        const Extents rodX = extentsOf(sink, 80, 16);
        QCOMPARE_CLOSE(rodX.minX, -1.1744 - 0.025);
        QCOMPARE_CLOSE(rodX.maxX, 1.1744 + 0.025);

        // tk2's first blade at T = π/2, ψ = 0: vertices 1 and 7.
        const auto& blade = sink.batches[sweepCount * 16].vertices;
        const double u = 0.6024 / 30;
        QVERIFY(std::fabs(blade[0].x) < 1e-15);
        QCOMPARE(blade[0].y, 1.1744 - u);
        QCOMPARE(blade[0].z, 0.076);
        QCOMPARE(blade[6].x, 0.6024);
        QCOMPARE(blade[6].y, 1.1744 - u);
        QCOMPARE(blade[6].z, 0.076);
        QCOMPARE(blade[0].colour.a, 1.9f);
        QCOMPARE(blade[3].colour.r, 0.7f);
    }

    void tk1MirrorsTk2_data()
    {
        QTest::addColumn<double>("tilt");
        QTest::addColumn<double>("rotor");
        QTest::newRow("level") << M_PI / 2 << 0.0;
        QTest::newRow("tilted, turned") << 0.4 << 2.3;
        QTest::newRow("past vertical") << 2.9 << -1.1;
    }
    void tk1MirrorsTk2()
    {
        QFETCH(double, tilt);
        QFETCH(double, rotor);
        SimState s = levelAtOrigin();
        s.tiltAngle = tilt;
        s.motors[TK2].rotorAngle = rotor;
        s.motors[TK1].rotorAngle = rotor;
        const RecordingSink sink = record(s);
        const int firstBlade = sweepCount * 16;
        for (int blade = 0; blade < 2; ++blade) {
            const auto& tk2 = sink.batches[firstBlade + blade].vertices;
            const auto& tk1 = sink.batches[firstBlade + 2 + blade].vertices;
            for (int v = 0; v < 8; ++v) {
                QCOMPARE(tk1[v].x, tk2[v].x);
                QCOMPARE(tk1[v].y, -tk2[v].y);
                QCOMPARE(tk1[v].z, tk2[v].z);
            }
        }
    }

    // Craft rotated and moved: every shape goes through attitude · body + position.
    void bodyFrameTransform()
    {
        SimState s;
        s.attitude = {0, -1, 0, 1, 0, 0, 0, 0, 1}; // body X along world Y
        s.positionX = 5, s.positionY = -2, s.positionZ = 3;
        const RecordingSink sink = record(s);
        const auto& lines = sink.batches.back().vertices;
        QCOMPARE(lines[0].x, 5.0); // body (-1, 0, 0)
        QCOMPARE(lines[0].y, -3.0);
        QCOMPARE(lines[0].z, 3.0);
        const Extents podPlusX = extentsOf(sink, 16, 16);
        QCOMPARE_CLOSE((podPlusX.minY + podPlusX.maxY) / 2, -2 + 1.1744);
    }

    void indicatorLines_data()
    {
        QTest::addColumn<double>("tilt");
        QTest::addColumn<int>("rate");
        QTest::newRow("T 0.7, 50 Hz") << 0.7 << 50;
        QTest::newRow("T 0, 1 Hz") << 0.0 << 1;
        QTest::newRow("T π/2, 25 Hz") << M_PI / 2 << 25;
    }
    void indicatorLines()
    {
        QFETCH(double, tilt);
        QFETCH(int, rate);
        SimState s = levelAtOrigin();
        s.tiltAngle = tilt;
        s.physicsRate = rate;
        s.gravity = 9.8164 / (double(rate) * rate); // as the "g:" box stores it
        s.positionX = 3, s.positionY = 4, s.positionZ = 2;
        s.attitude = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        const RecordingSink sink = record(s);
        const auto& l = sink.batches.back().vertices;
        const double L = 1.1744;
        for (const int pod : {0, 1}) { // tk2 at +Y, tk1 at -Y
            const double y = pod == 0 ? L : -L;
            const auto& from = l[6 + 2 * pod];
            const auto& to = l[7 + 2 * pod];
            QCOMPARE(from.x - 3, -0.25 * std::sin(tilt));
            QCOMPARE(from.y - 4, y);
            QCOMPARE(from.z, 2 - 0.25 * std::cos(tilt));
            QCOMPARE(to.x - 3, 0.25 * std::sin(tilt));
            QCOMPARE(to.z, 2 + 0.25 * std::cos(tilt));
            QCOMPARE(from.colour.b, 1.0f);
        }
        QCOMPARE(l[10].z, 2.0);
        QCOMPARE(l[10].z - l[11].z, 0.98164);
        QCOMPARE(l[11].x, 3.0);
        QVERIFY(sameColour(l[11].colour, {1, 1, 0, 1}));
    }

    void chainStaysAboveGroundAndBelowTheCraftNearIt_data()
    {
        QTest::addColumn<double>("span");
        QTest::addColumn<double>("vertexOffset");
        QTest::addColumn<double>("catenary");
        QTest::addColumn<double>("craftZ");
        QTest::newRow("sagging through the ground") << 30.0 << 12.0 << 4.0 << 1.0;
        QTest::newRow("taut, craft above the mast") << 20.0 << 25.0 << 60.0 << 25.0;
        QTest::newRow("craft on the ground") << 8.0 << 1.0 << 3.0 << 0.0;
    }
    void chainStaysAboveGroundAndBelowTheCraftNearIt()
    {
        QFETCH(double, span);
        QFETCH(double, vertexOffset);
        QFETCH(double, catenary);
        QFETCH(double, craftZ);
        const SimState s = withCable(span, vertexOffset, catenary, craftZ);
        const RecordingSink sink = record(s);
        const int first = craftBatches(16), perBead = 16;
        const int beads = (int(sink.batches.size()) - first - 1) / perBead;
        QVERIFY(beads > 10);
        for (int bead = 0; bead < beads; ++bead) {
            // The first vertex of a bead is its centre shifted by ex along X.
            QVERIFY(sink.batches[first + bead * perBead].vertices[0].z >= 0);
            for (int b = first + bead * perBead; b < first + (bead + 1) * perBead; ++b)
                for (const auto& v : sink.batches[b].vertices)
                    if (v.x >= span - 1)
                        QVERIFY(v.z <= craftZ);
        }
    }

    // With the physical cable the beads follow the solved shape: arcs rising from the touchdown
    // points and the stretch on the ground between them, or all on the ground when slack.
    void physicalCableBeadsFollowTheSolvedShape_data()
    {
        QTest::addColumn<double>("span");
        QTest::addColumn<double>("craftZ");
        QTest::newRow("on the ground, 50 m out") << 50.0 << 10.0;
        QTest::newRow("slack, 10 m out") << 10.0 << 10.0;
        QTest::newRow("free, high") << 30.0 << 50.0;
    }
    void physicalCableBeadsFollowTheSolvedShape()
    {
        QFETCH(double, span);
        QFETCH(double, craftZ);
        SimState s = levelAtOrigin();
        s.cableConnected = true;
        s.cableGroundContact = true;
        s.positionX = span;
        s.positionZ = craftZ;
        stepCable(s);
        const CableEnds ends {s.mastHeight, craftZ, span, s.cableLength, s.cableWeightPerMetre};
        const CableShape shape = solveCableOnGround(ends);
        const RecordingSink sink = record(s);
        const int first = craftBatches(16), perBead = 16;
        const int beads = (int(sink.batches.size()) - first - 1) / perBead;
        QVERIFY(beads > 100);
        // The grid's beads, then the last stretch's up to the craft.
        const int grid
            = int(std::floor(s.cableVertexOffset * 12) - std::trunc((s.cableVertexOffset - span) * 12)) + 1;
        QVERIFY(grid < beads);
        int onGround = 0;
        for (int bead = 1; bead < grid - 1; ++bead) {
            // The first vertex is the centre shifted by ex = 1/12 m along X, the grid's spacing.
            const auto& v = sink.batches[first + bead * perBead].vertices[0];
            const double expected = std::max(0.0, cableHeightAt(shape, ends, v.x - 1.0 / 12));
            QVERIFY2(std::fabs(v.z - expected) < 1e-9,
                qPrintable(QStringLiteral("bead %1 at %2: %3, expected %4")
                               .arg(bead)
                               .arg(v.x)
                               .arg(v.z)
                               .arg(expected)));
            onGround += v.z == 0;
        }
        if (shape.regime == CableRegime::GroundContact)
            QVERIFY(onGround > 12 * shape.groundLength - 2);
        if (shape.regime == CableRegime::Slack)
            QCOMPARE(onGround, grid - 2);
        // The last stretch ends at the craft: it reaches the craft's centre and rises no more than
        // the rope's radius above it.
        double top = 0;
        for (int b = first + grid * perBead; b < first + beads * perBead; ++b)
            for (const auto& v : sink.batches[b].vertices)
                top = std::max(top, v.z);
        QVERIFY2(top > craftZ - 1e-6 && top <= craftZ + s.beadRadius, qPrintable(QString::number(top)));
        if (shape.regime == CableRegime::Free)
            QCOMPARE(onGround, 0);
    }

    // n = 12, q = 1, along X: bead centres 1/12 m apart, X semi-axis 1/12 m.
    void beadsFollowTheGrid()
    {
        const SimState s = withCable(10, 3, 5, 2);
        const RecordingSink sink = record(s);
        const int first = craftBatches(16), perBead = 16;
        const int beads = (int(sink.batches.size()) - first - 1) / perBead;
        // i from trunc(-7 · 12) = -84 to 3 · 12 = 36, then the final bead.
        QCOMPARE(beads, 84 + 36 + 1 + 1);
        QCOMPARE(sink.batches.back().primitive, Primitive::QuadStrip);
        for (int bead = 1; bead < beads - 1; ++bead) {
            const Extents e = extentsOf(sink, first + bead * perBead, perBead);
            QCOMPARE_CLOSE(e.maxX - e.minX, 2.0 / 12);
            QCOMPARE_CLOSE(e.maxY - e.minY, 2 * 0.04);
            const Extents before = extentsOf(sink, first + (bead - 1) * perBead, perBead);
            QCOMPARE_CLOSE((e.minX + e.maxX) / 2 - (before.minX + before.maxX) / 2, 1.0 / 12);
        }
        const Extents last = extentsOf(sink, first + (beads - 1) * perBead, perBead);
        QCOMPARE_CLOSE((last.minX + last.maxX) / 2, 10.0);
    }

    // Without a grid index the final bead spans the whole gap from the mast top.
    void onlyTheFinalBeadWithoutGridIndices_data()
    {
        QTest::addColumn<double>("span");
        QTest::addColumn<double>("vertexOffset");
        QTest::addColumn<double>("beadsPerMetre");
        QTest::newRow("negative beads per metre") << 6.0 << 3.0 << -12.0;
        QTest::newRow("zero beads per metre") << 6.0 << 3.0 << 0.0;
        // i from trunc(-0.72) = 0 to -0.12: empty.
        QTest::newRow("no index between the ends") << 0.05 << -0.01 << 12.0;
    }
    void onlyTheFinalBeadWithoutGridIndices()
    {
        QFETCH(double, span);
        QFETCH(double, vertexOffset);
        QFETCH(double, beadsPerMetre);
        SimState s = withCable(span, vertexOffset, 20, 4);
        s.mastHeight = 15;
        s.beadsPerMetre = beadsPerMetre;
        const RecordingSink sink = record(s);
        const int first = craftBatches(16);
        QCOMPARE(int(sink.batches.size()), first + 16 + 1);
        const Extents bead = extentsOf(sink, first, 16);
        const double ex = std::max(span, 0.04), ez = 15 - 4;
        QCOMPARE_CLOSE((bead.maxX - bead.minX) / 2, ex);
        QCOMPARE_CLOSE((bead.maxX + bead.minX) / 2, span);
        // Stretched over the height from the mast top to the craft.
        QCOMPARE_CLOSE(bead.minZ, 4 - ez);
    }

    void chainWaitsForTheCatenary_data()
    {
        QTest::addColumn<double>("catenary");
        QTest::newRow("before the first tick") << 0.0;
        QTest::newRow("negative") << -3.0;
        QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN();
        QTest::newRow("infinite") << std::numeric_limits<double>::infinity();
    }
    void chainWaitsForTheCatenary()
    {
        QFETCH(double, catenary);
        SimState s = levelAtOrigin();
        s.cableConnected = true;
        s.catenaryParam = catenary;
        const RecordingSink sink = record(s);
        QCOMPARE(int(sink.batches.size()), craftBatches(16) + 1);
        const auto& mast = sink.batches.back();
        QCOMPARE(mast.primitive, Primitive::QuadStrip);
        QCOMPARE(int(mast.vertices.size()), 2 * 73);
        QCOMPARE(mast.vertices[0].x, 0.2);
        QCOMPARE(mast.vertices[0].y, 0.0);
        QCOMPARE(mast.vertices[0].z, 15.0);
        QCOMPARE(mast.vertices[1].z, 0.0);
        QVERIFY(std::fabs(std::atan2(mast.vertices[144].y, mast.vertices[144].x) - (7.2 - 2 * M_PI)) < 1e-9);
        QVERIFY(sameColour(mast.vertices[0].colour, {0.514f, 0.514f, 0.514f, 1}));
    }

    // Values the boxes allow, which must neither freeze the window nor put
    // infinities into GL.
    void frameWorkIsBounded_data()
    {
        QTest::addColumn<double>("detail");
        QTest::addColumn<double>("beadsPerMetre");
        QTest::addColumn<double>("stretch");
        QTest::addColumn<double>("radius");
        QTest::newRow("detail 1e9") << 1e9 << 12.0 << 1.0 << 0.04;
        QTest::newRow("1e6 beads per metre") << 4.0 << 1e6 << 1.0 << 0.04;
        QTest::newRow("both") << 1e9 << 1e6 << 1.0 << 0.04;
        QTest::newRow("zero stretch") << 4.0 << 12.0 << 0.0 << 0.04;
        QTest::newRow("negative stretch and radius") << 4.0 << 12.0 << -2.0 << -0.04;
    }
    void frameWorkIsBounded()
    {
        QFETCH(double, detail);
        QFETCH(double, beadsPerMetre);
        QFETCH(double, stretch);
        QFETCH(double, radius);
        SimState s = withCable(70, 20, 40, 6);
        s.detailLevel = detail;
        s.beadsPerMetre = beadsPerMetre;
        s.beadStretch = stretch;
        s.beadRadius = radius;
        const RecordingSink sink = record(s);
        const SphereSweep sweep(detail);
        long vertices = 0;
        for (const auto& b : sink.batches)
            for (const auto& v : b.vertices) {
                ++vertices;
                QVERIFY(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z));
            }
        const long craft = long(sweepCount) * sweep.verticesPerSweep() + bladeCount * 8 + 12;
        QVERIFY(
            vertices - craft - 146 <= std::max<long>(maxBeadVerticesPerFrame, 2L * sweep.verticesPerSweep()));
        QVERIFY(vertices - craft - 146 <= long(maxBeadsPerFrame) * sweep.verticesPerSweep());
        if (stretch != 0) {
            // The rope still reaches the craft.
            const Extents last
                = extentsOf(sink, int(sink.batches.size()) - 1 - sweep.strips(), sweep.strips());
            QCOMPARE_CLOSE((last.minX + last.maxX) / 2, 70.0);
        }
    }

    // In a crosswind the beads follow the cable the wind blows aside: from the craft to the mast top,
    // out of the vertical plane through them towards where the air goes, each bead reaching its
    // predecessor so the rope stays closed. With the wind off the same record draws the still-air
    // chain in that plane.
    void cableInWindLeavesTheVerticalPlaneDownwind_data()
    {
        QTest::addColumn<double>("headingDeg");
        QTest::addColumn<double>("downwind"); // the sign of Y the air goes towards
        QTest::addColumn<double>("beadsPerMetre");
        QTest::addColumn<int>("beads");   // a bead per grid step along the 70 m cable, both ends included
        QTest::addColumn<bool>("ground"); // the physical cable
        QTest::addColumn<double>("out");  // m, the craft from the mast
        QTest::newRow("towards +Y") << 90.0 << 1.0 << 12.0 << 841 << false << 60.0;
        QTest::newRow("towards -Y") << 270.0 << -1.0 << 12.0 << 841 << false << 60.0;
        QTest::newRow("coarse chain") << 90.0 << 1.0 << 0.1 << 8 << false << 60.0;
        QTest::newRow("run on the ground") << 90.0 << 1.0 << 12.0 << 841 << true << 35.0;
        QTest::newRow("slack") << 270.0 << -1.0 << 12.0 << 841 << true << 10.0;
    }
    void cableInWindLeavesTheVerticalPlaneDownwind()
    {
        QFETCH(double, headingDeg);
        QFETCH(double, downwind);
        QFETCH(double, beadsPerMetre);
        QFETCH(int, beads);
        QFETCH(bool, ground);
        QFETCH(double, out);
        SimState s = levelAtOrigin();
        s.beadsPerMetre = beadsPerMetre;
        s.cableConnected = true;
        s.cableGroundContact = ground;
        s.windEnabled = true;
        s.windSpeed = 8;
        s.windHeadingDeg = headingDeg;
        s.positionX = out;
        s.positionZ = 25;
        stepCable(s);
        QVERIFY(s.cableWindActive);
        QCOMPARE(s.cableWindGroundLength > 0, ground);

        const SphereSweep sweep(s.detailLevel);
        const int first = craftBatches(sweep.strips()), perBead = sweep.strips();
        const RecordingSink sink = record(s);
        const int beadBatches = int(sink.batches.size()) - first - 1; // the mast comes last
        QCOMPARE(beadBatches % perBead, 0);
        QCOMPARE(beadBatches / perBead, beads);
        QVERIFY(long(beads) * sweep.verticesPerSweep() <= maxBeadVerticesPerFrame);

        double widest = 0, prevX = 0, prevY = 0, prevZ = 0;
        int lying = 0; // beads resting on the ground
        for (int bead = 0; bead < beads; ++bead) {
            const Extents e = extentsOf(sink, first + bead * perBead, perBead);
            const double x = (e.minX + e.maxX) / 2, y = (e.minY + e.maxY) / 2, z = (e.minZ + e.maxZ) / 2;
            lying += std::fabs(z) < 1e-5; // the vertices are floats
            if (bead == 0) {
                QVERIFY(std::fabs(x - out) < 1e-3 && std::fabs(y) < 1e-3 && std::fabs(z - 25) < 1e-3);
            } else {
                const double slack = 1e-4;
                QVERIFY((e.maxX - e.minX) / 2 + slack >= std::fabs(x - prevX));
                QVERIFY((e.maxY - e.minY) / 2 + slack >= std::fabs(y - prevY));
                QVERIFY((e.maxZ - e.minZ) / 2 + slack >= std::fabs(z - prevZ));
            }
            QVERIFY(downwind * y > -1e-3);
            widest = std::max(widest, downwind * y);
            prevX = x, prevY = y, prevZ = z;
        }
        QVERIFY2(widest > 1, qPrintable(QString::number(widest)));
        // On the ground, its length there lies in beads along it, a bead per grid step (and a few of
        // each strand's first, within 10 µm of it).
        if (ground)
            QVERIFY2(std::abs(lying - s.cableWindGroundLength * beadsPerMetre) < 10,
                qPrintable(QStringLiteral("%1 beads on %2 m").arg(lying).arg(s.cableWindGroundLength)));
        else
            QCOMPARE(lying, 0);
        QVERIFY2(std::fabs(prevX - s.mastBaseX) < 0.01 && std::fabs(prevY - s.mastBaseY) < 0.01
                && std::fabs(prevZ - s.mastHeight) < 0.01,
            qPrintable(QStringLiteral("%1 %2 %3").arg(prevX).arg(prevY).arg(prevZ)));

        // Wind off: the still-air chain, every bead in the vertical plane.
        s.cableWindActive = false;
        const RecordingSink still = record(s);
        for (int b = first; b < int(still.batches.size()) - 1; ++b)
            for (const auto& v : still.batches[b].vertices)
                QVERIFY(std::fabs(v.y) <= s.beadRadius + 1e-9);
    }

    // Low and near in wind, the free catenary's solved shape dips under the ground, and its pull is that
    // of the cable hanging there: the beads follow it under the ground, each centred on its point of the
    // shape. The physical cable at the same place lies on the ground instead, and no bead goes under it.
    void cableInWindDrawnWhereThePhysicsHasIt_data()
    {
        QTest::addColumn<bool>("ground");
        QTest::addColumn<double>("out");    // m, the craft from the mast
        QTest::addColumn<double>("height"); // m, the craft's
        QTest::newRow("free, under the ground") << false << 30.0 << 8.0;
        QTest::newRow("free, above it") << false << 60.0 << 25.0;
        QTest::newRow("physical, on it") << true << 30.0 << 8.0;
    }
    void cableInWindDrawnWhereThePhysicsHasIt()
    {
        QFETCH(bool, ground);
        QFETCH(double, out);
        QFETCH(double, height);
        SimState s = levelAtOrigin();
        s.beadsPerMetre = 1;
        s.cableConnected = true;
        s.cableGroundContact = ground;
        s.windEnabled = true;
        s.windSpeed = 8;
        s.windHeadingDeg = 90;
        s.positionX = out;
        s.positionZ = height;
        stepCable(s);
        QVERIFY(s.cableWindActive);

        const SphereSweep sweep(s.detailLevel);
        const int first = craftBatches(sweep.strips()), perBead = sweep.strips();
        const RecordingSink sink = record(s);
        const int beads = (int(sink.batches.size()) - first - 1) / perBead;
        QCOMPARE(beads, int(std::ceil(s.cableLength * s.beadsPerMetre)) + 1);
        // The drawing takes every `every`-th of a finer set of points (40 steps at the least).
        const int every = (40 + beads - 2) / (beads - 1);
        std::vector<std::array<double, 3>> points(std::size_t((beads - 1) * every + 1));
        cableInWindPoints(s, int(points.size()), points.data());
        double lowestShape = 0, lowestBead = 0;
        for (int bead = 0; bead < beads; ++bead) {
            const Extents e = extentsOf(sink, first + bead * perBead, perBead);
            const double z = (e.minZ + e.maxZ) / 2, shape = points[std::size_t(bead * every)][2];
            lowestShape = std::min(lowestShape, shape);
            lowestBead = std::min(lowestBead, z);
            QVERIFY2(std::fabs(z - (ground ? std::max(0.0, shape) : shape)) < 1e-4,
                qPrintable(QStringLiteral("bead %1 at %2 m, the shape at %3 m").arg(bead).arg(z).arg(shape)));
        }
        if (!ground && out < 50)
            QVERIFY2(lowestShape < -1, qPrintable(QString::number(lowestShape))); // the case does dip under
        if (ground)
            QCOMPARE(lowestBead, 0.0);
    }

    // The wind's arrow starts at the craft and ends a metre per 2 m/s along the air's velocity; the
    // hold's cross lies on the ground under the hold point; neither is drawn while off.
    void windArrowAndHoldMark()
    {
        SimState s;
        RecordingSink off;
        drawWindAndHold(s, off);
        QVERIFY(off.batches.empty());
        s.windEnabled = true;
        s.windX = 4;
        s.windY = -2;
        s.positionHold = true;
        s.holdX = 7;
        s.holdY = -3;
        RecordingSink sink;
        drawWindAndHold(s, sink);
        QCOMPARE(int(sink.batches.size()), 2);
        const auto& arrow = sink.batches[0].vertices;
        QCOMPARE(arrow[0].x, s.positionX);
        QCOMPARE(arrow[0].y, s.positionY);
        QCOMPARE(arrow[1].x, s.positionX + 2);
        QCOMPARE(arrow[1].y, s.positionY - 1);
        const auto& cross = sink.batches[1].vertices;
        QCOMPARE(int(cross.size()), 4);
        QCOMPARE((cross[0].x + cross[1].x) / 2, 7.0);
        QCOMPARE((cross[2].y + cross[3].y) / 2, -3.0);
        for (const auto& v : cross)
            QVERIFY(v.z > 0 && v.z < 0.1);
    }
};

QTEST_APPLESS_MAIN(TestScene)
#include "test_scene.moc"
