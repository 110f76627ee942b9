/*
 * Lets a one-shot vibration through only while the player's switch is on, with one fixed length
 * for all three strengths, and hands continuous vibration on to GameHelper.
 */
#include "src/foundation/VibrateHelper.h"

#include "src/foundation/BaseUtilities.h"
#include "src/foundation/GameHelper.h"
#include "src/foundation/PlayerSwitches.h"

namespace Game::Helper {

using Pelk::Utility::BaseUtilities;
using Pelk::Utility::PlayerSwitches;

void VibrateHelper::WeakVibrate() {
    if (PlayerSwitches::IsVibrationOpen()) BaseUtilities::VibrateLight(20);
}

void VibrateHelper::Vibrate() {
    if (PlayerSwitches::IsVibrationOpen()) BaseUtilities::VibrateMedium(20);
}

void VibrateHelper::VibrateHeavy() {
    if (PlayerSwitches::IsVibrationOpen()) BaseUtilities::VibrateHeavy(20);
}

void VibrateHelper::StartContinuityVibration(float delayTime, float deltaSecond) {
    GameHelper::StartContinuityVibration(delayTime, deltaSecond);
}

// The switch is not tested here, so turning it off while a vibration runs cannot keep the stop
// request from reaching GameHelper.
void VibrateHelper::StopContinuityVibration() { GameHelper::StopContinuityVibration(); }

} // namespace Game::Helper
