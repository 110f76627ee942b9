#pragma once
// PomvexServer::RecordRing: the newest records within RecordLimits. Past either bound the oldest
// go first; the newest is kept even alone over the byte bound, so a test always sees the last one.
// Not thread-safe: its owner holds the lock.
#include <cstddef>
#include <deque>
#include <utility>
#include <vector>

#include "server/RecordLimits.h"

namespace PomvexServer {

template <class Record> class RecordRing {
public:
    explicit RecordRing(RecordLimits limits) : limits_(limits) {}

    // False when the ring keeps nothing (the programs' own servers): callers then make no record.
    bool Keeps() const { return limits_.count > 0; }
    std::size_t Size() const { return records_.size(); }

    void Push(Record record, std::size_t bytes) {
        if (!Keeps()) return;
        records_.push_back({std::move(record), bytes});
        bytes_ += bytes;
        while (records_.size() > 1 &&
               (records_.size() > limits_.count || bytes_ > limits_.bytes)) {
            bytes_ -= records_.front().second;
            records_.pop_front();
        }
    }

    template <class Keep> std::vector<Record> Select(Keep keep) const {
        std::vector<Record> chosen;
        for (const auto& [record, bytes] : records_)
            if (keep(record)) chosen.push_back(record);
        return chosen;
    }
    std::vector<Record> All() const {
        return Select([](const Record&) { return true; });
    }
    template <class Match> std::size_t Count(Match match) const {
        std::size_t n = 0;
        for (const auto& entry : records_)
            if (match(entry.first)) ++n;
        return n;
    }

    void Clear() {
        records_.clear();
        bytes_ = 0;
    }

private:
    RecordLimits limits_;
    std::deque<std::pair<Record, std::size_t>> records_;
    std::size_t bytes_ = 0;
};

} // namespace PomvexServer
