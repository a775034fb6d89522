#include "envelope.h"

#include "flight.h"
#include "flightcsv.h"
#include "range.h"

#include <cmath>

QString envelopeOf(const RunPlan& plan, const std::vector<double>& spans, const std::vector<double>& heights,
    tether::Envelope& out, bool withMaxWind)
{
    Flight flight;
    const QString problem = flight.start(plan);
    if (problem.isEmpty())
        out = tether::computeEnvelope(flight.state(), spans, heights, withMaxWind);
    return problem;
}

QString envelopeAxis(const QString& text, std::vector<double>& values)
{
    std::vector<double> read;
    QString problem = rangeValues(text, tether::maxRangeValues, read);
    // Upwards, as the heat map's axes go.
    if (problem.isEmpty() && read.size() > 1 && read[1] < read[0])
        problem = QStringLiteral("the step must be above 0");
    if (problem.isEmpty())
        values = std::move(read);
    return problem;
}

QStringList envelopeColumns()
{
    return {QStringLiteral("span"), QStringLiteral("height"), QStringLiteral("cableHorizForce"),
        QStringLiteral("cableVertForce"), QStringLiteral("cableTension"), QStringLiteral("cableMastTension"),
        QStringLiteral("cableGroundLength"), QStringLiteral("duty"), QStringLiteral("power"),
        QStringLiteral("tetherCurrent"), QStringLiteral("tetherCraftVoltage"),
        QStringLiteral("tetherGroundPower"), QStringLiteral("feasible")};
}

std::vector<std::optional<double>> envelopeValues(const tether::StationPoint& p, bool groundContact)
{
    std::vector<std::optional<double>> cells {p.span, p.height};
    const bool cable = p.cable.regime != CableRegime::OutOfDomain;
    for (double v : {p.cable.horizForce, p.cable.vertForce, p.cable.tension, p.cable.mastTension})
        cells.push_back(cable ? std::optional<double>(v) : std::nullopt);
    // The free catenary knows no ground: it lays no cable on it, not even none.
    cells.push_back(cable && groundContact ? std::optional<double>(p.cable.groundLength) : std::nullopt);
    for (double v : {p.duty, p.power, p.electrics.current, p.electrics.craftVoltage, p.electrics.groundPower})
        cells.push_back(p.trimmed ? std::optional<double>(v) : std::nullopt);
    cells.push_back(p.feasible ? 1.0 : 0.0);
    return cells;
}

std::string envelopeCsv(const tether::Envelope& envelope)
{
    std::string out = envelopeColumns().join(',').toStdString() + '\n';
    for (const tether::StationPoint& p : envelope.points) {
        const std::vector<std::optional<double>> cells = envelopeValues(p, envelope.groundContact);
        for (std::size_t i = 0; i < cells.size(); ++i) {
            if (i)
                out += ',';
            if (cells[i] && std::isfinite(*cells[i])) // no "inf" cell
                appendNumber(out, *cells[i]);
        }
        out += '\n';
    }
    return out;
}
