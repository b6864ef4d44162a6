#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kv::bench {

// The console reporter that also keeps every run's time and counters, so a
// benchmark program can print its ratios against a peer or a limit after
// the runs. Times are seconds of wall clock per iteration.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    using ConsoleReporter::ConsoleReporter;
    void ReportRuns(const std::vector<Run>& runs) override;

    // Nothing when the benchmark did not run (filtered out or failed).
    // The median over the repetitions.
    std::optional<double> seconds(const std::string& benchmark) const;
    // The median of ours over the peer's, repetition by repetition: with the
    // repetitions interleaved, the i-th of each ran side by side, under the
    // same load from the rest of the machine.
    std::optional<double> pairedRatio(const std::string& ours, const std::string& peer) const;
    // The lowest and highest of those paired ratios: how far one run can be trusted.
    std::optional<std::pair<double, double>> pairedRange(const std::string& ours, const std::string& peer) const;
    // Ours over the peer's, one per repetition both ran.
    std::vector<double> pairedRatios(const std::string& ours, const std::string& peer) const;
    std::optional<double> counter(const std::string& benchmark, const std::string& name) const;

private:
    std::map<std::string, std::map<int64_t, double>> m_seconds; // by repetition
    std::map<std::string, std::map<std::string, double>> m_counters;
};

// One line of the closing report: RATIO <name> = <value> (<goal>).
struct Ratio {
    std::string name;
    std::function<std::optional<double>(const RatioReporter&)> value;
    std::string goal; // "<= 2.5", "< 2.0"; empty when the ratio only informs
    // Printed on a line of its own after the ratio, when given.
    std::function<std::optional<std::pair<double, double>>(const RatioReporter&)> range = {};
};

// The time of `ours` over the time of `peer` (the median of the paired repetitions).
Ratio timeRatio(const std::string& name, const std::string& ours, const std::string& peer,
                const std::string& goal);

// Runs the registered benchmarks and prints the ratios. Returns the exit code:
// ratios never fail a run, a benchmark that reported an error does.
int runBenchmarksWithRatios(int argc, char** argv, const std::vector<Ratio>& ratios);

} // namespace kv::bench
