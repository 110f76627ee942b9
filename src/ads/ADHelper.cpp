#include "src/ads/ADHelper.h"

namespace Pelk::Ads {

namespace {
const char* Name(ADHelper::PassiveADPlacementType t) {
    switch (t) {
        case ADHelper::PassiveADPlacementType::debug:
            return "debug";
        case ADHelper::PassiveADPlacementType::GameOver:
            return "GameOver";
        case ADHelper::PassiveADPlacementType::InnerGame:
            return "InnerGame";
    }
    return "";
}
const char* Name(ADHelper::ManualADPlacementType t) {
    switch (t) {
        case ADHelper::ManualADPlacementType::Debug:
            return "Debug";
        case ADHelper::ManualADPlacementType::Revive:
            return "Revive";
        case ADHelper::ManualADPlacementType::Shake:
            return "Shake";
    }
    return "";
}
} // namespace

namespace {
bool g_answer = false;
}

void ADHelper::AnswerRequestsWith(bool result) { g_answer = result; }

std::vector<std::string>& ADHelper::Requests() {
    static std::vector<std::string> requests;
    return requests;
}

void ADHelper::TryShow(PassiveADPlacementType type, std::function<void(bool)> closeHandler,
                       std::function<void()>, std::function<void()>) {
    Requests().push_back(Name(type));
    if (closeHandler) closeHandler(g_answer);
}

void ADHelper::TryShow(ManualADPlacementType type, std::function<void(bool)> closeHandler,
                       std::function<void()>, std::function<void()>) {
    Requests().push_back(Name(type));
    if (closeHandler) closeHandler(g_answer);
}

bool ADHelper::TryShowBanner(bool) { return false; }

void ADHelper::HideBanner(bool) {}

void ADHelper::Save() {}

} // namespace Pelk::Ads
