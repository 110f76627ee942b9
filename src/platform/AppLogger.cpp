/*
 * Turns the engine's wake, quit and pause callbacks into one APP event each, told apart by label;
 * no state is kept, so a repeated pause report is logged again.
 */
#include "src/platform/AppLogger.h"

#include "src/platform/UniversalLog.h"

void AppLogger::Awake() {
    UniversalLog::SendLog(UniversalLog::Event::APP, UniversalLog::Label::Enter);
}

void AppLogger::OnApplicationQuit() {
    UniversalLog::SendLog(UniversalLog::Event::APP, UniversalLog::Label::Quit);
}

void AppLogger::OnApplicationPause(bool paused) {
    UniversalLog::SendLog(UniversalLog::Event::APP, paused ? UniversalLog::Label::Background
                                                           : UniversalLog::Label::Foreground);
}
