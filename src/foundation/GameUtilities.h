#pragma once
// Pelk::Utility::GameUtilities: game-side helpers: the tab-bar names, time texts, the reward walk of a
// claim, screen metrics in reference-canvas units (1560 units high) and a few value helpers.
// Main thread only.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "src/foundation/EnumMember.h"

namespace Pelk::Utility {

class GameUtilities {
public:
    enum class TabBarType : int {
        Shop = 0,
        Battle = 1,
        Endless = 2,
        Stage = 3,
        Collection = 4,
        Total = 5,
        All = 10
    };
    friend constexpr auto EnumMembers(TabBarType) {
        using M = EnumMember<TabBarType>;
        return std::array{M{TabBarType::Shop, "Shop", "shop"},
                          M{TabBarType::Battle, "Battle", "battle"},
                          M{TabBarType::Endless, "Endless", "endless"},
                          M{TabBarType::Stage, "Stage", "stage"},
                          M{TabBarType::Collection, "Collection", "collection"},
                          M{TabBarType::Total, "Total"},
                          M{TabBarType::All, "All", "all"}};
    }
    static const std::vector<TabBarType> TabBarTypes;

    // The height of the reference canvas that the screen metrics are measured in.
    static constexpr float ReferenceHeight = 1560.0f;

    // What the banner height depends on: the ad facade's banner and the ad SDK's screen values. The ad
    // subsystem installs these; until then no banner shows and the density is unknown (0).
    struct BannerSource {
        std::function<bool()> isBannerShowing{}; // ADHelper::IsBannerShowing
        std::function<float()> screenDensity{};  // the ad SDK's screen density
        std::function<bool()> isTablet{};        // the ad SDK's device kind
    };
    static void SetBannerSource(BannerSource source);

    // The height above the safe area, in reference units.
    static float TopSafeAreaHeight();
    // The height below the safe area plus, while a banner shows, the banner's (90 dp on a tablet,
    // 50 dp on a phone); 168 when the screen height or density is unknown. isBannerShowing: as given,
    // else as the ad facade reports.
    static float BannerHeight(std::optional<bool> isBannerShowing = std::nullopt);

    // The first value, in ascending order of number, whose description text equals str.
    static std::optional<TabBarType> TabBarTypeForString(const std::string& str);

    // Whole days, "D", then the rest as hh:mm:ss (1D01:01:01).
    static std::string FormatTimeStr(int64_t millSecond);
    // Below a day hh:mm:ss; from a day on, the whole days followed by the localized "day_key".
    static std::string Format2TimeStr(int64_t millSecond);

    // A number from 1 to maxValue (1 without maxValue) derived from the text's UTF-16 code units, in
    // wrapping 32-bit arithmetic. A value whose divisor value + 3 is 0 gives 1.
    static int32_t GenRandomNum(const std::string& str, int32_t value,
                                std::optional<int32_t> maxValue = std::nullopt);

    // The middle element (of an even count the later of the two middle ones); none for an empty list.
    template <class T> static std::optional<T> SelectBeginningForTabSth(std::span<const T> list) {
        if (list.empty()) return std::nullopt;
        return list[list.size() / 2];
    }
    template <class T>
    static std::optional<T> SelectBeginningForTabSth(const std::vector<T>& list) {
        return SelectBeginningForTabSth(std::span<const T>(list));
    }

    // Applies each reward in order; a null list does nothing.
    template <class RewardModel>
    static void DealRewards(const std::vector<RewardModel>* rewardModels) {
        if (!rewardModels) return;
        DealRewards(std::span<const RewardModel>(*rewardModels));
    }
    // The same for an array (a null array is an empty span: nothing to apply).
    template <class RewardModel>
    static void DealRewards(std::span<const RewardModel> rewardModels) {
        for (const RewardModel& reward : rewardModels) DealReward(reward);
    }
    // Rewards change nothing on the client: the server keeps the wealth.
    template <class RewardModel> static void DealReward(const RewardModel& /*rewardModel*/) {}
    template <class PurchaseType>
    static void ChangePurchaseTypeQuantity(PurchaseType /*purchaseType*/, int /*quantity*/) {}
    // Appends the reward, then each reward reached through ConvertRefer until none is left.
    template <class RewardModel>
    static void GetRewardConvertDetail(const RewardModel& rewardModel,
                                       std::vector<RewardModel>& rewardModels) {
        for (const RewardModel* reward = &rewardModel; reward;
             reward = reward->ConvertRefer ? &*reward->ConvertRefer : nullptr)
            rewardModels.push_back(*reward);
    }
};

} // namespace Pelk::Utility
