#include "Terrain.h"

#include <initializer_list>

namespace {

constexpr Rgba groundColours[4] = {
    {0.286f, 0.886f, 0.318f, 0.5f},
    {0.0f, 0.765f, 0.0f, 0.5f},
    {0.148f, 0.788f, 0.183f, 0.5f},
    {0.163f, 0.839f, 0.211f, 0.5f},
};

bool odd(int k)
{
    return k % 2 != 0; // also for negative k: -1 % 2 == -1
}

void emitCell(GeometrySink& sink, int kx, int ky, double size)
{
    setColour(sink, terrainColour(kx, ky));
    const double x0 = kx * size, y0 = ky * size;
    sink.vertex(x0, y0, 0);
    sink.vertex(x0 + size, y0, 0);
    sink.vertex(x0 + size, y0 + size, 0);
    sink.vertex(x0, y0 + size, 0);
}

// Eight cells: x cells j, j + 1 and their mirrors -(j + 2), -(j + 1), in
// row i and in its mirror row -(i + 1).
void emitBatch(GeometrySink& sink, int i, int j, double size)
{
    sink.begin(Primitive::Quads);
    for (const int row : {i, -(i + 1)})
        for (const int column : {j, j + 1, -(j + 2), -(j + 1)})
            emitCell(sink, column, row, size);
    sink.end();
}

} // namespace

Rgba terrainColour(int kx, int ky)
{
    if (odd(ky))
        return odd(kx) ? groundColours[1] : groundColours[0];
    return odd(kx) ? groundColours[3] : groundColours[2];
}

void emitTerrain(GeometrySink& sink, float axisLength)
{
    const double len = axisLength;
    sink.begin(Primitive::Lines);
    sink.colour(1, 0, 0, 1);
    sink.vertex(0, 0, 0);
    sink.vertex(len, 0, 0);
    sink.colour(0, 1, 0, 1);
    sink.vertex(0, 0, 0);
    sink.vertex(0, len, 0);
    sink.colour(0, 0, 1, 1);
    sink.vertex(0, 0, 0);
    sink.vertex(0, 0, len);
    sink.end();

    for (int i = 0; i < 100; ++i) // 1 m cells, |x|, |y| <= 100
        for (int j = 0; j <= 98; j += 2)
            emitBatch(sink, i, j, 1);
    for (int i = 10; i < 200; ++i) // 10 m cells, |x| <= 100, 100 <= |y| <= 2000
        for (int j = 0; j <= 8; j += 2)
            emitBatch(sink, i, j, 10);
    for (int i = 0; i < 200; ++i) // 10 m cells, 100 <= |x| <= 2000
        for (int j = 10; j <= 198; j += 2)
            emitBatch(sink, i, j, 10);
}
