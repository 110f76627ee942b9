/*
 * Counts hits by name and divides them by a total that the caller raises separately through
 * AddTotal, to give rates for a text report.
 */
#include "src/webcache/HitStatistics.h"

#include <cstdio>
#include <iostream>

namespace Brask::Tools::UWebCache {

void HitStatistics::Start() {
    _total = 0;
    _hits.clear();
}

void HitStatistics::AddHit(const std::string& key) {
    for (auto& [name, count] : _hits) {
        if (name == key) {
            ++count;
            return;
        }
    }
    _hits.emplace_back(key, 1);
}

float HitStatistics::GetRate(const std::string& key) const {
    // A total of 0 gives a rate of 0 instead of a division by zero; 3 hits in a total of 4 give
    // 0.75.
    if (_total <= 0) return 0.0f;
    for (const auto& [name, count] : _hits) {
        if (name == key) return static_cast<float>(count) / static_cast<float>(_total);
    }
    return 0.0f;
}

void HitStatistics::Clear() {
    _total = 0;
    _hits.clear();
}

std::string HitStatistics::GetInfo() const {
    std::string info = "statistic info:";
    info += "\n\t total:" + std::to_string(_total);
    for (const auto& [name, count] : _hits) {
        // Rates lie in 0..1, so the en-US number form needs no group separator.
        char rate[32];
        // Three decimals are printed, so 2 hits of 3 show as 0.667.
        std::snprintf(rate, sizeof rate, "%.3f", static_cast<double>(GetRate(name)));
        info += "\n\t " + name + " hit rate:" + rate;
    }
    return info;
}

void HitStatistics::Show() const { std::cout << GetInfo() << std::endl; }

} // namespace Brask::Tools::UWebCache
