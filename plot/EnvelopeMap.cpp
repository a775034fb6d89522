/*
 * Turns a computed envelope into a HeatGrid, one cell per station point in the order given, so the
 * points must already run row by row: spans within each height.
 */
#include "EnvelopeMap.h"

HeatGrid envelopeGrid(const tether::Envelope& envelope, tether::EnvelopeField field)
{
    HeatGrid grid;
    grid.xs = envelope.spans;
    grid.ys = envelope.heights;
    grid.values.reserve(envelope.points.size());
    grid.marked.reserve(envelope.points.size());
    for (const tether::StationPoint& p : envelope.points) {
        double value = 0;
        const bool exists = tether::fieldValue(p, field, value);
        // The 0 only fills the slot; the mark hides it.
        grid.values.push_back(exists ? value : 0.0);
        grid.marked.push_back(!exists || !p.feasible);
    }
    grid.xTitle = QStringLiteral("Расстояние от мачты, м");
    grid.yTitle = QStringLiteral("Высота над землёй, м");
    grid.valueTitle = tether::fieldTitle(field);
    // Text after the last ", " of the title: "Power, W" gives "W".
    grid.unit = tether::fieldTitle(field).section(QStringLiteral(", "), -1);
    if (field == tether::EnvelopeField::MaxWind)
        grid.ceiling = tether::strongestWind; // the search goes no higher

    return grid;
}
