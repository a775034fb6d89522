#include "envelope.h"

#include "flight.h"
#include "flightcsv.h"
#include "range.h"
#include "sweep.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

namespace {

// The positions of a grid, computed by a few threads in batches at most `ahead` positions beyond
// the next one handed over, so memory holds only those however large the grid; handed over in grid
// order. A batch grows while its positions are quick (the lock is then taken rarely) and shrinks
// while they are slow (a stop or the next row waits for one batch at most).
class GridWork {
public:
    GridWork(const SimState& s, const tether::Envelope& grid, bool withMaxWind, std::size_t ahead)
        : s(s)
        , grid(grid)
        , withMaxWind(withMaxWind)
        , total(grid.spans.size() * grid.heights.size())
        , ahead(ahead)
    { }

    // The most positions a batch takes.
    static constexpr std::size_t largestBatch = 256;

    // On each worker thread: batches, until every position is taken or the work is halted.
    void compute()
    {
        using Clock = std::chrono::steady_clock;
        std::size_t batch = 1;
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            room.wait(lock, [&] { return halted || taken == total || taken < handed + ahead; });
            if (halted || taken == total)
                return;
            const std::size_t first = taken;
            const std::size_t count = std::min({batch, total - taken, handed + ahead - taken});
            taken += count;
            lock.unlock();
            const auto start = Clock::now();
            std::vector<tether::StationPoint> points;
            points.reserve(count);
            for (std::size_t i = first; i < first + count; ++i) {
                const double span = grid.spans[i % grid.spans.size()];
                const double height = grid.heights[i / grid.spans.size()];
                points.push_back(tether::stationAt(s, span, height));
                if (withMaxWind)
                    points.back().maxWind
                        = tether::maxWindAt(s, span, height, &points.back().maxWindShapeLost);
            }
            const auto took = Clock::now() - start;
            if (took < std::chrono::milliseconds(1))
                batch = std::min(2 * batch, largestBatch);
            else if (took > std::chrono::milliseconds(10))
                batch = std::max<std::size_t>(1, batch / 2);
            lock.lock();
            done.emplace(first, std::move(points));
            finished.notify_one();
        }
    }

    // On the calling thread: every position in order until the end or a halt, then those under way.
    void handOver(const EnvelopeStream& stream, std::vector<tether::StationPoint>* kept)
    {
        using Clock = std::chrono::steady_clock;
        constexpr auto askEvery = std::chrono::milliseconds(50);
        auto asked = Clock::now() - askEvery;
        std::unique_lock<std::mutex> lock(mutex);
        while (handed < total && !(halted && handed == taken)) {
            const auto ready = [&] { return !done.empty() && done.begin()->first == handed; };
            // Asked before the wait, so a stop from the start halts the work before a batch is done.
            if (!halted && stream.stop && Clock::now() - asked >= askEvery) {
                asked = Clock::now();
                lock.unlock();
                const bool stop = stream.stop();
                lock.lock();
                if (stop)
                    halt();
            }
            if (!ready())
                finished.wait_for(lock, askEvery);
            if (!ready())
                continue;
            const std::vector<tether::StationPoint> points = std::move(done.begin()->second);
            done.erase(done.begin());
            handed += points.size();
            room.notify_all();
            const bool nextReady = ready();
            lock.unlock();
            bool goOn = true;
            for (std::size_t i = 0; i < points.size() && goOn; ++i) {
                if (kept)
                    kept->push_back(points[i]);
                goOn = !stream.point || stream.point(points[i], i + 1 < points.size() || nextReady);
            }
            lock.lock();
            if (!goOn)
                break;
        }
        halt();
    }

private:
    void halt()
    {
        halted = true;
        room.notify_all();
    }

    const SimState& s;
    const tether::Envelope& grid;
    const bool withMaxWind;
    const std::size_t total;
    const std::size_t ahead;
    std::mutex mutex;
    std::condition_variable room;     // a batch was handed over, or the work is halted
    std::condition_variable finished; // a batch is done
    std::map<std::size_t, std::vector<tether::StationPoint>> done; // by their first position
    std::size_t taken = 0;                                         // positions started
    std::size_t handed = 0;                                        // positions handed over
    bool halted = false;
};

} // namespace

QString envelopeOf(const RunPlan& plan, const std::vector<double>& spans, const std::vector<double>& heights,
    tether::Envelope& out, bool withMaxWind, const EnvelopeStream& stream)
{
    Flight flight;
    const QString problem = flight.start(plan);
    if (!problem.isEmpty())
        return problem;
    const SimState s = flight.state();
    out = tether::Envelope {};
    out.spans = spans;
    out.heights = heights;
    out.groundContact = s.cableGroundContact;
    const std::size_t total = spans.size() * heights.size();
    const std::size_t jobs
        = std::min<std::size_t>(std::size_t(stream.jobs > 0 ? stream.jobs : usableCores()), total);
    // A few batches a thread in flight keep every core busy while a slow one holds up the order.
    GridWork work(s, out, withMaxWind, jobs * 4 * GridWork::largestBatch);
    std::vector<std::thread> workers;
    for (std::size_t j = 0; j < jobs; ++j)
        workers.emplace_back([&work] { work.compute(); });
    work.handOver(stream, stream.keepPoints ? &out.points : nullptr);
    for (std::thread& w : workers)
        w.join();
    return {};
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
        QStringLiteral("cableGroundLength"), QStringLiteral("duty"), QStringLiteral("tiltDuty"),
        QStringLiteral("power"), QStringLiteral("tetherCurrent"), QStringLiteral("tetherCraftVoltage"),
        QStringLiteral("tetherGroundPower"), QStringLiteral("feasible"), QStringLiteral("maxWind")};
}

std::vector<std::optional<double>> envelopeValues(const tether::StationPoint& p, bool groundContact)
{
    std::vector<std::optional<double>> cells {p.span, p.height};
    // In wind without a shape the still-air forces stand in p.cable, which is no answer: none.
    const bool cable = p.cable.regime != CableRegime::OutOfDomain && !p.cableShapeLost;
    for (double v : {p.cable.horizForce, p.cable.vertForce, p.cable.tension, p.cable.mastTension})
        cells.push_back(cable ? std::optional<double>(v) : std::nullopt);
    // The free catenary knows no ground: it lays no cable on it, not even none.
    cells.push_back(cable && groundContact ? std::optional<double>(p.cable.groundLength) : std::nullopt);
    for (double v :
        {p.duty, p.tiltDuty, p.power, p.electrics.current, p.electrics.craftVoltage, p.electrics.groundPower})
        cells.push_back(p.trimmed ? std::optional<double>(v) : std::nullopt);
    cells.push_back(p.feasible ? 1.0 : 0.0);
    // Searched for only under --field maxWind: the figure the map draws, for a reader to quote.
    cells.push_back(p.maxWind >= 0 ? std::optional<double>(p.maxWind) : std::nullopt);
    return cells;
}

std::string envelopeHeader()
{
    return envelopeColumns().join(',').toStdString() + ",infeasibleBy\n";
}

void appendEnvelopeRow(std::string& out, const tether::StationPoint& p, bool groundContact)
{
    const std::vector<std::optional<double>> cells = envelopeValues(p, groundContact);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i)
            out += ',';
        if (cells[i] && std::isfinite(*cells[i])) // no "inf" cell
            appendNumber(out, *cells[i]);
    }
    out += ',';
    out += tether::infeasibleBy(p);
    out += '\n';
}

std::string envelopeCsv(const tether::Envelope& envelope)
{
    std::string out = envelopeHeader();
    for (const tether::StationPoint& p : envelope.points)
        appendEnvelopeRow(out, p, envelope.groundContact);
    return out;
}
