#pragma once
// QualityManager: chooses the engine's graphics quality level from the player's stored choice
// ("ZB.WQ.QualityManager", Auto at first) or, on Auto, from the app configuration's "quality" (High when
// missing or not 0, 1 or 2). It keeps the automatic level that the configuration gave when the manager
// was made. Plain singleton; main thread only.
#include <cstdint>
#include <optional>

#include "src/foundation/Singleton.h"

class QualityManager : public Pelk::Utility::Singleton<QualityManager> {
public:
    enum class QualityLevel : int32_t { Low = 0, Medium = 1, High = 2 };
    enum class QualityType : int32_t { Auto = -1, ForceLow = 0, ForceMedium = 1, ForceHigh = 2 };
    static constexpr const char* SAVE_KEY = "ZB.WQ.QualityManager";

    QualityType CurrentQualityType = QualityType::Auto;
    QualityLevel currentAutoQualityLevel = QualityLevel::High;
    struct Resolution {
        int32_t width = 0;
        int32_t height = 0;
    } originResolution;

    void RefreshQualityValues();
    static QualityLevel GetServerDefaultQualityLevel();
    void AutoApply();
    static void Apply(QualityLevel quality);
    void SetGraphicsType(QualityType qualityType);

protected:
    QualityManager();
    friend class Pelk::Utility::Singleton<QualityManager>;

private:
    // The level for a number of the app configuration: its integer part when the number is 0, 1 or 2
    // once truncated; High for none, anything else, and numbers no integer can hold.
    static QualityLevel LevelOfNumber(std::optional<double> number);
    static int32_t LevelIndex(QualityLevel level);
};
