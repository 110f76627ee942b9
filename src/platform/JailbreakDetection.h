#pragma once
// JailbreakDetection: the rooted-device flag that travels as the common query parameter "jb" ("1" when
// true, else "0"); it blocks nothing. The bridge's rooted check may raise an error while the common
// parameters are being built: the error is reported to the error funnel and the device counts as not
// rooted, so a request is never lost to it. Main thread only.
class JailbreakDetection {
public:
    static bool IsJailbroken();
};
