#pragma once
// Pelk::Global::TimeCorrectionManager: the offset between the device clock and the server clock,
// in milliseconds, as measured by the socket's time synchronisation. Server time is device time
// plus the offset. Main thread only.
#include <chrono>
#include <cstdint>

namespace Pelk::Global {

class TimeCorrectionManager {
public:
    static void SetDelta(double delta) { deltaMilliseconds() = delta; }
    static double Delta() { return deltaMilliseconds(); }

    static int64_t CurrentLocalTimestamp() {
        using namespace std::chrono;
        return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    }
    static int64_t CurrentServerTimestamp() {
        return CurrentLocalTimestamp() + static_cast<int64_t>(deltaMilliseconds());
    }

private:
    static double& deltaMilliseconds() {
        static double held = 0;
        return held;
    }
};

} // namespace Pelk::Global
