/*
 * Asks the device bridge for its root check and turns an exception into false after reporting it.
 */
#include "src/platform/JailbreakDetection.h"

#include <exception>

#include "src/foundation/ExceptionHelper.h"
#include "src/platform/AndroidHelper.h"

bool JailbreakDetection::IsJailbroken() {
    try {
        return AndroidHelper::IsRootedOrJB();
    } catch (...) {
        Pelk::Global::ExceptionHelper::Handle(std::current_exception());
        return false;
    }
}
