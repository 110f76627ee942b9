#pragma once
// JailbreakDetection: whether the device is rooted. The device bridge answers it once it is linked
// in; until then no device counts as rooted.
class JailbreakDetection {
public:
    static bool IsJailbroken() { return false; }
};
