#pragma once
// One main and one reporter for every benchmark program. Each benchmark
// runs several repetitions, interleaved with the others so that both sides
// of a comparison meet the same machine state; after the run, each pair
// (ours, what a user would pick instead) prints the median over the
// repetitions of ours / theirs.
//
//   KEL_BENCH_MAIN({"Kel_ReadXml", "Libplist_FromXml"},
//                  {"BM_RepositoryZip", "BM_PlainMinizip"})
//
// Names are a benchmark's full name without the repetition suffix
// ("BM_HubPostAtOnce/10"). Set KelBench::gUseCpuTime before the run to
// compare CPU time rather than wall time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

namespace KelBench {

struct RatioPair {
    const char* ours;
    const char* theirs;
};

inline bool gUseCpuTime = false;

// Keeps each repetition's time per iteration, by benchmark name.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Only the aggregates (mean, median, spread) are printed per benchmark;
    // a run of one repetition prints itself.
    void ReportRuns(const std::vector<Run>& runs) override
    {
        std::vector<Run> shown;
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Aggregate || run.repetitions <= 1)
                shown.push_back(run);
            if (run.run_type != Run::RT_Iteration || run.error_occurred)
                continue;
            benchmark::BenchmarkName name = run.run_name;
            name.repetitions.clear();
            times_[name.str()].push_back(gUseCpuTime ? run.GetAdjustedCPUTime()
                                                     : run.GetAdjustedRealTime());
        }
        if (!shown.empty())
            ConsoleReporter::ReportRuns(shown);
    }

    // The median of ours_k / theirs_k over the repetitions both have; 0 when
    // either side did not run.
    double MedianRatio(const std::string& ours, const std::string& theirs) const
    {
        const auto a = times_.find(ours);
        const auto b = times_.find(theirs);
        if (a == times_.end() || b == times_.end())
            return 0.0;
        std::vector<double> ratios;
        for (size_t k = 0; k < std::min(a->second.size(), b->second.size()); ++k) {
            if (b->second[k] > 0.0)
                ratios.push_back(a->second[k] / b->second[k]);
        }
        if (ratios.empty())
            return 0.0;
        std::sort(ratios.begin(), ratios.end());
        const size_t n = ratios.size();
        return n % 2 ? ratios[n / 2] : 0.5 * (ratios[n / 2 - 1] + ratios[n / 2]);
    }

    size_t Repetitions(const std::string& name) const
    {
        const auto it = times_.find(name);
        return it == times_.end() ? 0 : it->second.size();
    }

private:
    std::map<std::string, std::vector<double>> times_;
};

inline bool HasFlag(int argc, char** argv, const char* prefix)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], prefix, std::strlen(prefix)) == 0)
            return true;
    }
    return false;
}

// Runs the benchmarks (5 interleaved repetitions unless the command line
// says otherwise) and prints the median ratio of each pair.
inline int Run(int argc, char** argv, std::initializer_list<RatioPair> pairs)
{
    std::vector<char*> args(argv, argv + argc);
    static char repetitions[] = "--benchmark_repetitions=5";
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    if (!HasFlag(argc, argv, "--benchmark_repetitions"))
        args.push_back(repetitions);
    if (!HasFlag(argc, argv, "--benchmark_enable_random_interleaving"))
        args.push_back(interleave);
    int count = static_cast<int>(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data()))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (pairs.size() > 0) {
        std::printf("\nMedian over the repetitions of %s time, ours / theirs (below 1: ours is faster)\n",
                    gUseCpuTime ? "CPU" : "wall");
        for (const RatioPair& pair : pairs) {
            const double ratio = reporter.MedianRatio(pair.ours, pair.theirs);
            if (ratio > 0.0)
                std::printf("  %-28s / %-28s %7.3f  (%zu repetitions)\n", pair.ours, pair.theirs, ratio,
                            reporter.Repetitions(pair.ours));
        }
    }
    benchmark::Shutdown();
    return 0;
}

} // namespace KelBench

#define KEL_BENCH_MAIN(...)                                                                        \
    int main(int argc, char** argv) { return KelBench::Run(argc, argv, {__VA_ARGS__}); }
