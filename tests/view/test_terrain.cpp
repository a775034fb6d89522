/*
 * Checks the emitted ground without any GL context by inspecting the vertices a sink has recorded.
 * The ground is emitted once, before the first test, and the quads after the leading batch of axis
 * lines are folded into a map from cell to colour. The tests then only read this shared state:
 * some walk the raw batches, others the map.
 */
#include "RecordingSink.h"
#include "Terrain.h"

#include <QtTest>

#include <cmath>
#include <map>
#include <set>
#include <tuple>

// The ground through a recording sink: axis lines, the tiling and the
// colour rule, as compiled into the display list.
class TestTerrain : public QObject {
    Q_OBJECT

    using Cell = std::tuple<double, double, double>; // lowest corner x, y and size, metres
    RecordingSink sink;
    // A repeated cell overwrites its earlier entry, so duplicates show up as a map smaller than
    // the number of quads.
    std::map<Cell, Rgba> cells;

private slots:
    void initTestCase()
    {
        emitTerrain(sink, 1.0f);
        for (size_t b = 1; b < sink.batches.size(); ++b) {
            const auto& v = sink.batches[b].vertices;
            // Adding 3 on the left avoids unsigned wrap-around when a batch is empty, and leaves
            // out an incomplete last quad.
            for (size_t q = 0; q + 3 < v.size(); q += 4)
                cells[Cell {v[q].x, v[q].y, v[q + 1].x - v[q].x}] = v[q].colour;
        }
    }

    void axisLines()
    {
        const auto& lines = sink.batches.front();
        QCOMPARE(lines.primitive, Primitive::Lines);
        QCOMPARE(int(lines.vertices.size()), 6);
        const double ends[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
        for (int axis = 0; axis < 3; ++axis) {
            const auto& from = lines.vertices[2 * axis];
            const auto& to = lines.vertices[2 * axis + 1];
            QCOMPARE(from.x + from.y + from.z, 0.0);
            QCOMPARE(to.x, ends[axis][0]);
            QCOMPARE(to.y, ends[axis][1]);
            QCOMPARE(to.z, ends[axis][2]);
            const float rgb[3] = {to.colour.r, to.colour.g, to.colour.b};
            QCOMPARE(rgb[axis], 1.0f);
            // With the axis's own component at 1, a sum of 1 leaves nothing for the other two: x
            // is red, y green, z blue.
            QCOMPARE(rgb[0] + rgb[1] + rgb[2], 1.0f);
        }
    }

    // 199 600 distinct square quads of the right grid, fine ones inside
    // ±100 m, coarse ones outside, adding up to the whole 4000 m square:
    // so they tile it exactly once.
    void tilesTheSquareOnce()
    {
        // Fine cells number 200 * 200 = 40 000 and coarse ones (4000² - 200²) / 100 = 159 600;
        // eight quads to a batch make 24 950 batches, plus the one of lines.
        QCOMPARE(int(sink.batches.size()), 1 + 24950);
        size_t quads = 0;
        for (size_t b = 1; b < sink.batches.size(); ++b) {
            const auto& batch = sink.batches[b];
            QCOMPARE(batch.primitive, Primitive::Quads);
            QCOMPARE(int(batch.vertices.size()), 32);
            QCOMPARE(batch.colourCalls, 8);
            quads += 8;
            for (size_t q = 0; q < 32; q += 4) {
                const auto* v = &batch.vertices[q];
                const double size = v[1].x - v[0].x;
                // The corners run from the lowest one along x, then y, and back; the map's key
                // relies on this order.
                QVERIFY(v[1].y == v[0].y && v[2].x == v[1].x && v[2].y - v[1].y == size && v[3].x == v[0].x);
                for (int k = 0; k < 4; ++k)
                    QCOMPARE(v[k].z, 0.0);
            }
        }
        QCOMPARE(int(quads), terrainQuadCount);
        QCOMPARE(int(cells.size()), terrainQuadCount);
        double area = 0;
        for (const auto& [cell, colour] : cells) {
            const auto [x, y, size] = cell;
            QVERIFY(size == 1 || size == 10);
            // For a negative corner such as -110 fmod gives -0.0, which still compares equal to 0.
            QCOMPARE(std::fmod(x, size), 0.0);
            QCOMPARE(std::fmod(y, size), 0.0);
            const bool inner = x >= -100 && x + size <= 100 && y >= -100 && y + size <= 100;
            QCOMPARE(inner, size == 1);
            QVERIFY(x >= -2000 && x + size <= 2000 && y >= -2000 && y + size <= 2000);
            area += size * size;
        }
        QCOMPARE(area, 4000.0 * 4000.0);
    }

    void cellColours_data()
    {
        QTest::addColumn<double>("x0");
        QTest::addColumn<double>("y0");
        QTest::addColumn<double>("size");
        QTest::addColumn<int>("groundColour");
        // The colour follows the parity of corner / size in x and y: even-even is 3, odd-even 4,
        // even-odd 1, odd-odd 2. So the coarse cell at (-110, -10) has indices -11 and -1, hence
        // 2.
        QTest::newRow("[0,1]x[0,1]") << 0.0 << 0.0 << 1.0 << 3;
        QTest::newRow("[-1,0]x[0,1]") << -1.0 << 0.0 << 1.0 << 4;
        QTest::newRow("[0,1]x[-1,0]") << 0.0 << -1.0 << 1.0 << 1;
        QTest::newRow("[-1,0]x[-1,0]") << -1.0 << -1.0 << 1.0 << 2;
        QTest::newRow("coarse [100,110]x[0,10]") << 100.0 << 0.0 << 10.0 << 3;
        QTest::newRow("fine [99,100]x[0,1]") << 99.0 << 0.0 << 1.0 << 4;
        QTest::newRow("coarse [-110,-100]x[-10,0]") << -110.0 << -10.0 << 10.0 << 2;
        QTest::newRow("coarse [0,10]x[100,110]") << 0.0 << 100.0 << 10.0 << 3;
    }
    void cellColours()
    {
        QFETCH(double, x0);
        QFETCH(double, y0);
        QFETCH(double, size);
        QFETCH(int, groundColour);
        const Rgba palette[4] = {{0.286f, 0.886f, 0.318f, 0.5f}, {0, 0.765f, 0, 0.5f},
            {0.148f, 0.788f, 0.183f, 0.5f}, {0.163f, 0.839f, 0.211f, 0.5f}};
        // Exact lookup by double works because corners and sizes are whole numbers.
        const auto it = cells.find(Cell {x0, y0, size});
        QVERIFY(it != cells.end());
        const Rgba& c = it->second;
        // Ground colours count from 1, the palette from 0.
        const Rgba& expected = palette[groundColour - 1];
        QCOMPARE(c.r, expected.r);
        QCOMPARE(c.g, expected.g);
        QCOMPARE(c.b, expected.b);
        QCOMPARE(c.a, expected.a);
    }
};

QTEST_APPLESS_MAIN(TestTerrain)
#include "test_terrain.moc"
