#pragma once
// ADHelper: the facade through which the game asks for ads. It names the placements, gates the
// interstitials by policy (foreground, the skip-ads right, games played, the minimum interval between
// ads), wraps every show with counters, time stamps and the game's ad log, silences music, sound
// effects and vibration while a full-screen ad shows, and fronts the banner with a temporary-hide
// counter. The counters are the document "ZB.WQ.ADHelper", written by the save pass. Main thread only.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/core/Event.h"
#include "engine/json/Json.h"
#include "src/ads/ADPlacement.h"
#include "src/foundation/EnumMember.h"
#include "src/foundation/SaveKey.h"

namespace Pelk::Ads {

class ADHelper {
public:
    enum class PassiveADPlacementType : int { debug = 0, GameOver = 1, InnerGame = 2 };
    friend constexpr auto EnumMembers(PassiveADPlacementType) {
        using M = Pelk::Utility::EnumMember<PassiveADPlacementType>;
        return std::array{M{PassiveADPlacementType::debug, "debug", "debug"},
                          M{PassiveADPlacementType::GameOver, "GameOver", "game_over"},
                          M{PassiveADPlacementType::InnerGame, "InnerGame", "inner_game"}};
    }
    enum class ManualADPlacementType : int { Debug = 0, Revive = 1, Shake = 2 };
    friend constexpr auto EnumMembers(ManualADPlacementType) {
        using M = Pelk::Utility::EnumMember<ManualADPlacementType>;
        return std::array{M{ManualADPlacementType::Debug, "Debug", "debug"},
                          M{ManualADPlacementType::Revive, "Revive", "revive"},
                          M{ManualADPlacementType::Shake, "Shake", "shake"}};
    }
    enum class GameADLogType : int { Display = 0, Rewarded = 1, Break = 2, ADVoucher = 3 };

    struct SaveModel {
        int32_t totalWatchedManualADCount = 0;
        int32_t totalWatchedPassiveADCount = 0;
        int32_t totalImpressionManualADCount = 0;
        int32_t totalImpressionPassiveADCount = 0;
        int32_t manualADRewardedByVoucherCount = 0;
    };

    static inline const Game::Save::SaveKey<SaveModel> SAVE_KEY{"ZB.WQ.ADHelper"};

    // ----- what the policy reads from other subsystems -----
    // Whether the user holds the skip-ads right (default: the privilege manager's answer).
    static inline std::function<bool()> SkipPassiveAD;
    // The number of games of the game record (default: 0), installed by the game.
    static inline std::function<int()> GameCount;
    struct GameCountRegistration {
        explicit GameCountRegistration(std::function<int()> source) {
            GameCount = std::move(source);
        }
    };

    static void Init();
    static void Load();
    static void Save();

    static void TryShow(PassiveADPlacementType type, std::function<void(bool)> closeHandler = {},
                        std::function<void()> displayCallback = {},
                        std::function<void()> manualNotReadyCallback = {});
    static void TryShow(ManualADPlacementType type, std::function<void(bool)> closeHandler = {},
                        std::function<void()> displayCallback = {},
                        std::function<void()> manualNotReadyCallback = {});
    static void TryShow(ADPlacement adPlacement, std::function<void(bool)> closeHandler,
                        std::function<void()> displayCallback,
                        std::function<void()> manualNotReadyCallback,
                        const std::optional<std::string>& refer);
    static void SendGameADLog(ADPlacement adPlacement, GameADLogType type,
                              const std::optional<std::string>& refer);
    static void BGMNeedSilence(bool needSilence);

    static bool TryShowBanner(bool isTemp);
    static void HideBanner(bool isTemp);
    static bool IsBannerShowing();
    static bool IsBannerReady();
    static float BannerAvailableTime();
    static void SetBannerAvailableTime(float ts);
    static void DestroyBanner();
    static bool IsReady(ADPlacement adPlacement);
    static void ResetPassiveTime();

    // ----- counters and stamps -----
    static int32_t TotalWatchedManualADCount();
    static void SetTotalWatchedManualADCount(int32_t value);
    static int32_t TotalWatchedPassiveADCount();
    static void SetTotalWatchedPassiveADCount(int32_t value);
    static int32_t TotalImpressionManualADCount();
    static void SetTotalImpressionManualADCount(int32_t value);
    static int32_t TotalImpressionPassiveADCount();
    static void SetTotalImpressionPassiveADCount(int32_t value);
    static int32_t ManualADRewardedByVoucherCount();
    static void SetManualADRewardedByVoucherCount(int32_t value);
    static int32_t TotalWatchedADCount();
    static int32_t TotalImpressionADCount();
    static float NearestAdCloseTs();

    static inline std::optional<SaveModel> saveModel;
    static inline int bannerTempHideTimes = 0;
    static inline float ManualADRewardRealtimeSinceStartup = -999;
    static inline float LastADShowTime = 0;
    static inline float PassiveADClosedRealtimeSinceStartup = -999;
    static inline int NoADDialogNeedDisplayTs = 0;
    // Shows the "error_no_ad" tip and plays the click-error sound with its vibration.
    static std::function<void()> DefaultManualNotReadyCallback;
    static Engine::Event<bool>& OnBannerShow();

    // Forgets the counters, stamps and hooks (a new process, in tests).
    static void ResetState();

private:
    static float RealTime();
    static bool PassiveGateOpen(PassiveADPlacementType type);
    static void DisplayStep(ADPlacement adPlacement);
    static void CloseStep(ADPlacement adPlacement, bool isReward);
};

POMVEX_JSON_FIELDS(ADHelper::SaveModel,
                   (totalWatchedManualADCount, "total_watched_manual_ad_count"),
                   (totalWatchedPassiveADCount, "total_watched_passive_ad_count"),
                   (totalImpressionManualADCount, "total_impression_manual_ad_count"),
                   (totalImpressionPassiveADCount, "total_impression_passive_ad_count"),
                   (manualADRewardedByVoucherCount, "manual_ad_rewarded_by_coupue_count"))

} // namespace Pelk::Ads
