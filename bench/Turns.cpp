/*
 * Sizes each contender's block of calls once, then times one block of each per pass, so that equal
 * indexes into Seconds mean the same pass.
 */
#include "Turns.h"

#include <algorithm>
#include <chrono>
#include <cstddef>

namespace {

double SecondsPerCall(const TContender& c) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < c.Calls; ++i) c.Call();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    return took.count() / c.Calls;
}

} // namespace

void RunPasses(std::vector<TContender>& contenders, double seconds, int minimumPasses,
               bool warmed) {
    for (TContender& c : contenders) {
        c.Call();
        // A call of 0.3 ms gives 6 + 1 = 7 calls; the 1e-7 floor keeps a clock reading of zero
        // from dividing.
        c.Calls = std::clamp(int(0.002 / std::max(SecondsPerCall(c), 1e-7)) + 1, 1, 1000);
    }
    const auto start = std::chrono::steady_clock::now();
    for (std::size_t pass = 0;; ++pass) {
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        if (elapsed.count() >= seconds && pass >= std::size_t(minimumPasses)) break;
        for (std::size_t k = 0; k < contenders.size(); ++k) {
            // With three contenders, pass 1 runs them as 1, 2, 0.
            TContender& c = contenders[(pass + k) % contenders.size()];
            if (warmed) c.Call();
            c.Seconds.push_back(SecondsPerCall(c));
        }
    }
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    // Of four values, the third; there must be at least one.
    return values[values.size() / 2];
}

double MedianRatio(const TContender& a, const TContender& b) {
    std::vector<double> ratios;
    // b needs at least as many passes as a.
    for (std::size_t i = 0; i < a.Seconds.size(); ++i)
        ratios.push_back(a.Seconds[i] / b.Seconds[i]);
    return Median(ratios);
}
