/*
 * Keeps the installed source in a function-local static and asks it anew on each call, so a
 * changed setting takes effect at once.
 */
#include "src/foundation/PlayerSwitches.h"

namespace Pelk::Utility {

namespace {
PlayerSwitches::Source& installed() {
    static PlayerSwitches::Source source;
    return source;
}
} // namespace

void PlayerSwitches::Install(Source source) { installed() = std::move(source); }

bool PlayerSwitches::IsSoundEffectOpen() {
    const Source& source = installed();
    // Each function is tested separately, so a source may supply just one.
    return source.isSoundEffectOpen ? source.isSoundEffectOpen() : true;
}

bool PlayerSwitches::IsVibrationOpen() {
    const Source& source = installed();
    return source.isVibrationOpen ? source.isVibrationOpen() : true;
}

} // namespace Pelk::Utility
