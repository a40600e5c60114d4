// Benchmarks measured in turns: a block of calls of each contender in every
// pass, and the ratio of two of them the median of their ratios within a
// pass. A slow spell of a shared machine (another guest's memory traffic, a
// disk that is busy) outlasts a pass and falls on both figures of a ratio,
// where separate runs of each catch it on one.
#pragma once

#include <functional>
#include <vector>

struct TContender {
    std::function<void()> Call;
    int Calls = 1; // in a block of about 2 ms, in which reading the clock is lost
    std::vector<double> Seconds = {}; // a call's time in each pass
};

// Passes for `seconds` and at least minimumPasses, each contender first in
// turn. With `warmed`, each block follows one untimed call of the same, so
// that the cache holds what a run of its own would leave, not what the one
// before it read.
void RunPasses(std::vector<TContender>& contenders, double seconds, int minimumPasses,
               bool warmed = true);

double Median(std::vector<double> values);
// The median over the passes of a's time over b's in the same pass.
double MedianRatio(const TContender& a, const TContender& b);
