// Side-by-side timing: the contenders run in alternating short blocks inside
// one benchmark loop, so machine noise falls on all of them alike. Each gets
// a counter "<name>_ns", nanoseconds per call; Google Benchmark's medians
// over interleaved repetitions of those counters give the ratios printed at
// the end.
#ifndef UTIL_WINDOWS_SIDE_BY_SIDE_HPP
#define UTIL_WINDOWS_SIDE_BY_SIDE_HPP

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

struct Contender {
    std::string name;
    std::function<void()> call;
};

inline void side_by_side(benchmark::State& state, const std::vector<Contender>& contenders,
                         int block = 16) {
    using clock = std::chrono::steady_clock;
    std::vector<double> nanoseconds(contenders.size(), 0);
    std::size_t round = 0;
    for (auto _ : state) {
        for (std::size_t k = 0; k < contenders.size(); ++k) {
            // Rotate who goes first, so no contender always runs on a cold cache.
            const std::size_t i = (k + round) % contenders.size();
            const auto start = clock::now();
            for (int j = 0; j < block; ++j) contenders[i].call();
            nanoseconds[i] += std::chrono::duration<double, std::nano>(clock::now() - start).count();
        }
        ++round;
    }
    const double calls = static_cast<double>(state.iterations()) * block;
    for (std::size_t i = 0; i < contenders.size(); ++i)
        state.counters[contenders[i].name + "_ns"] = nanoseconds[i] / calls;
}

struct Ratio {
    std::string label;
    std::string benchmark;    // the run that holds both counters
    std::string numerator;    // counter names
    std::string denominator;
};

// The usual console output, and the median of every counter kept for the
// ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.aggregate_name == "median")
                for (const auto& [key, counter] : run.counters)
                    medians_[run.run_name.str()][key] = counter.value;
        ConsoleReporter::ReportRuns(runs);
    }

    double median(const std::string& benchmark, const std::string& counter) const {
        auto run = medians_.find(benchmark);
        if (run == medians_.end()) return 0;
        auto value = run->second.find(counter);
        return value == run->second.end() ? 0 : value->second;
    }

private:
    std::map<std::string, std::map<std::string, double>> medians_;
};

inline void print_ratio(const char* label, double value) {
    std::printf("%-60s %9.3f\n", label, value);
}

// Runs the registered benchmarks with interleaved repetitions, then prints
// each ratio and whatever `more` derives from the medians. Fails if a ratio
// could not be measured.
inline int run_with_ratios(int argc, char** argv, const std::vector<Ratio>& ratios,
                           const std::function<void(const RatioReporter&)>& more = {}) {
    std::vector<char*> args(argv, argv + argc);
    char repetitions[] = "--benchmark_repetitions=7";
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    char aggregates[] = "--benchmark_report_aggregates_only=true";
    args.insert(args.begin() + 1, {repetitions, interleave, aggregates});
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    bool complete = true;
    std::printf("\n%-60s %9s\n", "ratio (medians of side-by-side runs)", "value");
    for (const Ratio& r : ratios) {
        const double top = reporter.median(r.benchmark, r.numerator);
        const double bottom = reporter.median(r.benchmark, r.denominator);
        if (top <= 0 || bottom <= 0) {
            std::printf("%-60s %9s\n", r.label.c_str(), "missing");
            complete = false;
        } else {
            print_ratio(r.label.c_str(), top / bottom);
        }
    }
    if (more) more(reporter);
    return complete ? 0 : 1;
}

#endif
