/*
 * Collects each benchmark run's wall time per iteration, keyed by repetition, along with its
 * counters, while still passing every run on to the console reporter so the usual table is
 * printed. After all runs have finished, runBenchmarksWithRatios evaluates each Ratio against the
 * collected figures and prints one RATIO line for it, plus a RANGE line when the Ratio has a
 * range. pairedRatio prefers ratios formed repetition by repetition, and falls back to a ratio of
 * medians when no repetitions pair up. Ratios never change the exit code, but a run that reported
 * an error sets a flag that makes it 1.
 */
#include "bench/ratioreporter.h"

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <unistd.h>

namespace kv::bench {

namespace {
// Shared across the file: ReportRuns sets it on any errored run, and only runBenchmarksWithRatios
// reads it to choose the exit code.
bool anyError = false;

// The vector is taken by value, so sorting does not reorder the caller's copy. An even count
// averages the two middle values: {3,1,4,2} sorts to {1,2,3,4} and gives (2+3)/2 = 2.5, while an
// odd count such as {5,1,3} gives 3.
std::optional<double> median(std::vector<double> v) {
    if (v.empty())
        return std::nullopt;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}
} // namespace

// The aggregate rows the library adds for repetitions (mean, median and so on) fail the
// RT_Iteration check, and runs with no iterations are also skipped, so nothing divides by zero.
// For example, 0.6 s over 20 iterations is stored as 0.03. Counters are overwritten on each
// repetition, so the last one reported remains.
void RatioReporter::ReportRuns(const std::vector<Run>& runs) {
    for (const Run& run : runs) {
        if (run.error_occurred) {
            anyError = true;
            continue;
        }
        if (run.run_type != Run::RT_Iteration || run.iterations <= 0)
            continue;
        const std::string& name = run.run_name.function_name;
        // Keyed by repetition index, so a second run reported with the same index replaces the
        // first.
        m_seconds[name][run.repetition_index] = run.real_accumulated_time / double(run.iterations);
        for (const auto& [key, c] : run.counters)
            m_counters[name][key] = c.value;
    }
    ConsoleReporter::ReportRuns(runs);
}

// Returns nothing when no plain iteration run was stored under that name, whether the benchmark
// was filtered out, errored, or reported only aggregates.
std::optional<double> RatioReporter::seconds(const std::string& benchmark) const {
    auto it = m_seconds.find(benchmark);
    if (it == m_seconds.end())
        return std::nullopt;
    std::vector<double> v;
    for (const auto& [repetition, s] : it->second)
        v.push_back(s);
    return median(v);
}

// Only repetition indices that both sides ran are paired, and a peer time of zero or less drops
// that pair. For example, ours {0: 2.0, 1: 3.0} against the peer's {0: 1.0, 2: 1.5} yields the
// single ratio 2.0.
std::vector<double> RatioReporter::pairedRatios(const std::string& ours, const std::string& peer) const {
    std::vector<double> ratios;
    auto a = m_seconds.find(ours);
    auto b = m_seconds.find(peer);
    if (a == m_seconds.end() || b == m_seconds.end())
        return ratios;
    for (const auto& [repetition, s] : a->second) {
        auto other = b->second.find(repetition);
        if (other != b->second.end() && other->second > 0)
            ratios.push_back(s / other->second);
    }
    return ratios;
}

std::optional<std::pair<double, double>> RatioReporter::pairedRange(const std::string& ours,
                                                                    const std::string& peer) const {
    const std::vector<double> ratios = pairedRatios(ours, peer);
    // A single paired ratio gives no spread, so at least two are required.
    if (ratios.size() < 2)
        return std::nullopt;
    const auto [low, high] = std::minmax_element(ratios.begin(), ratios.end());
    return std::pair{*low, *high};
}

std::optional<double> RatioReporter::pairedRatio(const std::string& ours, const std::string& peer) const {
    if (m_seconds.find(ours) == m_seconds.end() || m_seconds.find(peer) == m_seconds.end())
        return std::nullopt;
    const std::vector<double> ratios = pairedRatios(ours, peer);
    // An example is ours having only repetition 0 and the peer having only repetition 1. The ratio
    // of the two medians still answers, as long as the peer's median is positive.
    if (ratios.empty()) { // repetitions that do not pair up: medians alone
        const auto x = seconds(ours);
        const auto y = seconds(peer);
        if (!x || !y || *y <= 0)
            return std::nullopt;
        return *x / *y;
    }
    return median(ratios);
}

std::optional<double> RatioReporter::counter(const std::string& benchmark, const std::string& name) const {
    auto it = m_counters.find(benchmark);
    if (it == m_counters.end())
        return std::nullopt;
    auto c = it->second.find(name);
    if (c == it->second.end())
        return std::nullopt;
    return c->second;
}

Ratio timeRatio(const std::string& name, const std::string& ours, const std::string& peer,
                const std::string& goal) {
    return {name, [ours, peer](const RatioReporter& r) { return r.pairedRatio(ours, peer); }, goal,
            [ours, peer](const RatioReporter& r) { return r.pairedRange(ours, peer); }};
}

int runBenchmarksWithRatios(int argc, char** argv, const std::vector<Ratio>& ratios) {
    // Repetitions of ours and the peer's run in a shuffled order, so a noisy
    // neighbour on the machine slows both sides alike; a flag given wins.
    std::vector<char*> args(argv, argv + argc);
    // The flag is kept in static, writable storage because a pointer to it is placed among argv's
    // entries and passed to the library. It is inserted at index 1 so that the program name stays
    // first.
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    const bool given = std::any_of(args.begin(), args.end(), [](const char* a) {
        return std::string_view(a).rfind("--benchmark_enable_random_interleaving", 0) == 0;
    });
    if (!given)
        args.insert(args.begin() + 1, interleave);
    // Colour as the library's own reporter would: on a terminal, unless switched off.
    bool colour = isatty(STDOUT_FILENO) != 0;
    // The last --benchmark_color flag wins. The 18 skipped characters are the prefix
    // "--benchmark_color=", and "auto" keeps the terminal check made above.
    for (const char* a : args) {
        const std::string_view arg = a ? a : "";
        if (arg.rfind("--benchmark_color=", 0) == 0) {
            const std::string_view v = arg.substr(18);
            colour = v == "true" || v == "yes" || v == "1" || (v == "auto" && colour);
        }
    }
    argc = int(args.size());
    // The null terminator is appended after argc is taken, so it ends argv without being counted.
    args.push_back(nullptr);
    argv = args.data();
    benchmark::Initialize(&argc, argv);
    // Initialize removes the flags it recognises, so anything left over is an unknown argument,
    // and the program exits with 2 before running anything.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 2;
    RatioReporter reporter(colour ? benchmark::ConsoleReporter::OO_ColorTabular
                                  : benchmark::ConsoleReporter::OO_Tabular);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // Flushed so that the RATIO lines follow everything already buffered for standard output.
    std::fflush(stdout);
    for (const Ratio& ratio : ratios) {
        const auto value = ratio.value(reporter);
        // A goal of "<= 1.0" prints as " (goal <= 1.0)", and an empty goal adds nothing.
        const std::string goal = ratio.goal.empty() ? std::string() : " (goal " + ratio.goal + ")";
        if (value)
            std::printf("RATIO %s = %.2f%s\n", ratio.name.c_str(), *value, goal.c_str());
        else
            std::printf("RATIO %s = n/a (not measured)%s\n", ratio.name.c_str(), goal.c_str());
        // A RANGE line is printed only when the Ratio carries a range function and that function
        // yields a value. timeRatio sets one, and a hand-built Ratio may leave it empty.
        if (const auto range = ratio.range ? ratio.range(reporter) : std::nullopt)
            std::printf("RANGE %s = %.2f .. %.2f over the paired repetitions\n", ratio.name.c_str(), range->first,
                        range->second);
    }
    std::fflush(stdout);
    // Ratios over their goal still return 0; only a run that reported an error gives 1.
    return anyError ? 1 : 0;
}

} // namespace kv::bench
