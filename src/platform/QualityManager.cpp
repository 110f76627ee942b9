/*
 * Keeps the player's quality choice and turns it into the engine's level index. Making the manager
 * or calling RefreshQualityValues only reads the values; the engine is reached through AutoApply,
 * Apply and SetGraphicsType. The numbers 0 to 2 mean the same in the stored choice, QualityType
 * and the engine, and -1 stands for Auto.
 */
#include "src/platform/QualityManager.h"

#include <cmath>

#include "engine/app/QualitySettings.h"
#include "engine/app/Screen.h"
#include "engine/storage/PlayerPrefs.h"
#include "src/account/AppConfigManager.h"

QualityManager::QualityManager() {
    originResolution = {Engine::Screen::width(), Engine::Screen::height()};
    RefreshQualityValues();
}

void QualityManager::RefreshQualityValues() {
    int32_t stored = Engine::PlayerPrefs::GetInt(SAVE_KEY, -1);
    // An unknown stored number is put back to Auto in storage as well, not just in memory.
    if (stored < -1 || stored > 2) {
        stored = -1;
        Engine::PlayerPrefs::SetInt(SAVE_KEY, -1);
    }
    CurrentQualityType = static_cast<QualityType>(stored);
    // Read even under a forced type, so that a later switch to Auto has a level to apply.
    currentAutoQualityLevel = GetServerDefaultQualityLevel();
}

QualityManager::QualityLevel QualityManager::LevelOfNumber(std::optional<double> number) {
    // Range-checked before the conversion: a huge or non-finite number holds no integer.
    if (!number || !std::isfinite(*number) || *number <= -1 || *number >= 3)
        return QualityLevel::High;
    // Truncation goes toward zero, so the open range from -1 to 3 fits it: -0.5 becomes 0 (Low),
    // 2.9 becomes 2, and 3 has already fallen back to High.
    const int32_t level = static_cast<int32_t>(std::trunc(*number));
    return level >= 0 && level <= 2 ? static_cast<QualityLevel>(level) : QualityLevel::High;
}

QualityManager::QualityLevel QualityManager::GetServerDefaultQualityLevel() {
    // A value that is not a number is reported by the configuration and reads as none: High.
    return LevelOfNumber(Pelk::Global::AppConfigManager::Instance().TryGetNumValue("quality"));
}

int32_t QualityManager::LevelIndex(QualityLevel level) {
    switch (level) {
        case QualityLevel::Medium:
            return 1;
        case QualityLevel::High:
            return 2;
        default:
            return 0;
    }
}

void QualityManager::AutoApply() {
    const int32_t type = static_cast<int32_t>(CurrentQualityType);
    if (type >= 0 && type <= 2)
        Engine::QualitySettings::SetQualityLevel(type);
    else
        Engine::QualitySettings::SetQualityLevel(LevelIndex(currentAutoQualityLevel));
}

void QualityManager::Apply(QualityLevel quality) {
    Engine::QualitySettings::SetQualityLevel(LevelIndex(quality));
}

void QualityManager::SetGraphicsType(QualityType qualityType) {
    if (qualityType == CurrentQualityType) return;
    const int32_t type = static_cast<int32_t>(qualityType);
    if (type >= 0 && type <= 2) {
        // Going from Auto at Medium to ForceMedium needs no engine call, as both are index 1; this
        // relies on the automatic level having been applied before. The new choice is still
        // stored.
        const bool autoAlreadyThere =
            CurrentQualityType == QualityType::Auto && LevelIndex(currentAutoQualityLevel) == type;
        if (!autoAlreadyThere) Engine::QualitySettings::SetQualityLevel(type);
    } else if (qualityType == QualityType::Auto) {
        Engine::QualitySettings::SetQualityLevel(LevelIndex(currentAutoQualityLevel));
    }
    CurrentQualityType = qualityType;
    Engine::PlayerPrefs::SetInt(SAVE_KEY, type);
}
