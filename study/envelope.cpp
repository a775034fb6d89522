#include "envelope.h"

#include "flight.h"

QString envelopeOf(const RunPlan& plan, const std::vector<double>& spans, const std::vector<double>& heights,
    tether::Envelope& out)
{
    Flight flight;
    const QString problem = flight.start(plan);
    if (problem.isEmpty())
        out = tether::computeEnvelope(flight.state(), spans, heights);
    return problem;
}

std::string envelopeCsv(const tether::Envelope& envelope)
{
    std::string out = tether::csvHeader().toStdString() + '\n';
    for (const tether::StationPoint& p : envelope.points) {
        out += tether::csvRow(p).toStdString();
        out += '\n';
    }
    return out;
}
