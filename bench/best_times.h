#pragma once
// The console reporter of our benchmarks: it prints as usual and keeps each
// benchmark's best real time over its runs and repetitions (in the
// benchmark's time unit), from which the programs print their ratios.
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace korvex::bench {

class BestTimes : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration) continue;
            std::string name = run.run_name.function_name + run.run_name.args;
            double t = run.GetAdjustedRealTime();
            if (!best_.count(name) || t < best_[name]) best_[name] = t;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // The best time of a benchmark by its name (with its arguments, if any);
    // 0 when it did not run.
    double operator[](const std::string& name) const {
        auto it = best_.find(name);
        return it == best_.end() ? 0 : it->second;
    }

private:
    std::map<std::string, double> best_;
};

}  // namespace korvex::bench
