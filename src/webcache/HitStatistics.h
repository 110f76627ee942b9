#pragma once
// HitStatistics: hit counts by key over a total of accepted requests, with a text report. Keys report
// in the order they were first counted. Main thread.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Brask::Tools::UWebCache {

class HitStatistics {
public:
    void Start();
    std::int32_t Total() const { return _total; }
    void AddHit(const std::string& key = "default");
    void AddTotal() { ++_total; }
    float GetRate(const std::string& key = "default") const;
    void Clear();
    std::string GetInfo() const;
    // Writes the report to the console.
    void Show() const;

private:
    std::vector<std::pair<std::string, std::int32_t>> _hits;
    std::int32_t _total = 0;
};

} // namespace Brask::Tools::UWebCache
