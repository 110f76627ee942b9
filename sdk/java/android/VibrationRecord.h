#pragma once
// Sdk::Java::VibrationRecord: one request that reached the Android vibrator stand-in (stands in for the
// device's vibrator on this platform): which call it was and its arguments. Plain data.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/json/JsonDocument.h"

namespace Sdk::Java {

struct VibrationRecord {
    enum class Kind { OneShot, Waveform, Predefined, LegacyOneShot, LegacyWaveform, Cancel };

    Kind kind = Kind::OneShot;
    int64_t milliseconds = 0;          // one-shot length
    int32_t amplitude = -1;            // one-shot amplitude (-1: the legacy call has none)
    std::vector<int64_t> pattern{};    // waveform off/on times
    std::vector<int32_t> amplitudes{}; // waveform amplitudes, empty without
    int32_t repeat = -1;               // waveform repeat index
    int32_t effectId = -1;             // predefined effect

    bool operator==(const VibrationRecord&) const = default;

    // "one_shot", "waveform", "predefined", "legacy_one_shot", "legacy_waveform", "cancel".
    static const char* KindName(Kind kind);
    // The record's members that its kind uses, after "kind".
    Engine::Json ToJson() const;
};

} // namespace Sdk::Java
