// Cost of the physical cable's solve in each regime and at the domain's edges, and of a 100 × 100
// tether envelope with either cable model.
#include "cable_shape.h"
#include "station_envelope.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <limits>

namespace {

constexpr double kWeight = 0.0864 * 9.8164; // N/m, the default cable

volatile double sink; // results go through a volatile store so that no compiler can drop the work

void BM_CableOnGround(benchmark::State& state, double craft, double span)
{
    volatile double z = craft, l = span; // opaque inputs: no call is folded
    for (auto _ : state) {
        const CableShape c = solveCableOnGround({15, z, l, 70, kWeight});
        sink = c.horizForce + c.vertForce;
    }
}
BENCHMARK_CAPTURE(BM_CableOnGround, slack_10m_out, 10.0, 10.0);
BENCHMARK_CAPTURE(BM_CableOnGround, ground_50m_out, 10.0, 50.0);
BENCHMARK_CAPTURE(BM_CableOnGround, ground_nearly_flat, 10.0, 45.000001);
BENCHMARK_CAPTURE(BM_CableOnGround, ground_nearly_lifted, 5.0, 66.0);
BENCHMARK_CAPTURE(BM_CableOnGround, free_high, 50.0, 30.0);
BENCHMARK_CAPTURE(BM_CableOnGround, free_taut_limit, 15.0, std::nextafter(70.0, 0.0));
BENCHMARK_CAPTURE(BM_CableOnGround, free_l_0, 60.0, 0.0);
BENCHMARK_CAPTURE(BM_CableOnGround, free_l_denormal, 60.0, std::numeric_limits<double>::denorm_min());
BENCHMARK_CAPTURE(BM_CableOnGround, out_of_reach, 15.0, 75.0);

void BM_FreeCable(benchmark::State& state, double craft, double span)
{
    volatile double z = craft, l = span;
    for (auto _ : state) {
        const CableShape c = solveFreeCable({15, z, l, 70, kWeight});
        sink = c.horizForce + c.vertForce;
    }
}
BENCHMARK_CAPTURE(BM_FreeCable, level_20m, 15.0, 20.0);
BENCHMARK_CAPTURE(BM_FreeCable, connect_position, 0.0, 2.0);
BENCHMARK_CAPTURE(BM_FreeCable, taut_limit, 15.0, std::nextafter(70.0, 0.0));

// The whole span × height grid through a 70 m cable at a 15 m mast, 100 × 100 positions.
void BM_Envelope100x100(benchmark::State& state, bool physical, bool electric)
{
    SimState s;
    s.cableGroundContact = physical;
    s.tetherElectric = electric;
    std::vector<double> spans, heights;
    for (int i = 0; i < 100; ++i) {
        spans.push_back(0.8 * i);
        heights.push_back(0.2 + 0.85 * i);
    }
    for (auto _ : state) {
        const tether::Envelope e = tether::computeEnvelope(s, spans, heights);
        sink = e.points.back().power;
    }
}
BENCHMARK_CAPTURE(BM_Envelope100x100, free_catenary, false, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Envelope100x100, physical_with_electrics, true, true)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
