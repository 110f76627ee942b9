#pragma once
// Game::Helper::VibrateHelper: the fixed 20 ms vibrations that buttons, errors and merges use, each
// only while the player's vibration switch is on (SettingManager::IsVibrationOpen, read through
// PlayerSwitches), so a switched-off request reaches neither the vibrator nor its rate limit. The three
// strengths differ only in name. It lives beside GameHelper, whose click feedback calls it. Main thread
// only.
namespace Game::Helper {

class VibrateHelper {
public:
    static void WeakVibrate();
    static void Vibrate();
    static void VibrateHeavy();
    static void StartContinuityVibration(float delayTime, float deltaSecond);
    static void StopContinuityVibration();
};

} // namespace Game::Helper
