#pragma once
// MPEG-1 Layer III audio made in code: frames of silence (all-zero side information and main
// data) at 128 kbit/s, 44.1 kHz, each 417 bytes and 1152 samples long, optionally after an ID3v2
// tag.
#include <cstdint>
#include <vector>

namespace TestSupport {

inline std::vector<std::uint8_t> SilentMp3(int frames, bool mono = false, bool id3 = false) {
    std::vector<std::uint8_t> bytes;
    if (id3) {
        // "ID3", version 4.0, no flags, a 20-byte body (syncsafe size).
        bytes.insert(bytes.end(), {'I', 'D', '3', 4, 0, 0, 0, 0, 0, 20});
        bytes.insert(bytes.end(), 20, 0);
    }
    for (int i = 0; i < frames; ++i) {
        const std::size_t start = bytes.size();
        bytes.insert(bytes.end(),
                     {0xFF, 0xFB, 0x90, static_cast<std::uint8_t>(mono ? 0xC0 : 0x00)});
        bytes.resize(start + 417, 0);
    }
    return bytes;
}

} // namespace TestSupport
