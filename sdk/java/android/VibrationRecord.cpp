/*
 * Turns a vibration request into JSON, with its kind as text and just the members that this kind
 * uses, so defaults of unrelated members don't appear as if they had been requested. Both switches
 * list the kinds without a default case, so a new kind needs a case in each.
 */
#include "sdk/java/android/VibrationRecord.h"

namespace Sdk::Java {

const char* VibrationRecord::KindName(Kind kind) {
    switch (kind) {
        case Kind::OneShot:
            return "one_shot";
        case Kind::Waveform:
            return "waveform";
        case Kind::Predefined:
            return "predefined";
        case Kind::LegacyOneShot:
            return "legacy_one_shot";
        case Kind::LegacyWaveform:
            return "legacy_waveform";
        case Kind::Cancel:
            return "cancel";
    }
    // Reached only by a value outside the enumerators, since each of them returns above.
    return "";
}

Engine::Json VibrationRecord::ToJson() const {
    Engine::Json json = Engine::Json::object();
    json["kind"] = KindName(kind);
    switch (kind) {
        case Kind::OneShot:
            json["milliseconds"] = milliseconds;
            json["amplitude"] = amplitude;
            break;
        case Kind::LegacyOneShot:
            json["milliseconds"] = milliseconds;
            break;
        case Kind::Waveform:
            json["pattern"] = pattern;
            // Left out when empty, which tells a waveform without amplitudes from one that has
            // them.
            if (!amplitudes.empty()) json["amplitudes"] = amplitudes;
            json["repeat"] = repeat;
            break;
        case Kind::LegacyWaveform:
            json["pattern"] = pattern;
            json["repeat"] = repeat;
            break;
        case Kind::Predefined:
            json["effect"] = effectId;
            break;
        case Kind::Cancel:
            break;
    }
    return json;
}

} // namespace Sdk::Java
