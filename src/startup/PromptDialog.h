#pragma once
// GameBase::Dialog::PromptDialog: the dialog of a server prompt: a title, a long text or a short
// text under a banner picture, the prompt's buttons and, unless the prompt forces itself, a close
// button. It stands apart from the dialog registry: each prompt makes a fresh dialog, which fades in
// and, once dismissed, fades out and is destroyed. It logs no display or dismiss of its own; its
// buttons' presses are logged under the prompt's canvas. Main thread only.
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/render/Texture.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "src/startup/BaseButton.h"
#include "src/startup/PromptManager.h"
#include "src/ui/LoadingIndicator.h"

namespace GameBase::Dialog {

class PromptDialog : public Engine::MonoBehaviour {
public:
    using AlertModel = Game::Manager::PromptManager::AlertModel;
    static constexpr double kShowSeconds = 0.2;
    static constexpr double kDismissSeconds = 0.1;
    // The banner download's limit: a banner host that never answers must not keep its request,
    // and the spinner, for ever.
    static inline double bannerTimeoutSeconds = 15;
    // The most bytes a banner image may have; a larger one fails like an unreadable one.
    static constexpr std::uint64_t kMaxBannerBytes = 4u << 20; // 4 MiB
    static constexpr const char* kNeedCloseQuery = "need_close";

    // Template values.
    Engine::Ref<Engine::CanvasGroup> canvasGroup;
    Engine::Ref<Engine::Text> title;
    Engine::Ref<Engine::Text> descriptionLong;
    Engine::Ref<Engine::Text> descriptionShort;
    Engine::Ref<Engine::GameObject> normalView;
    Engine::Ref<Engine::GameObject> withBannerView;
    std::vector<Engine::Ref<BaseButton>> buttons;
    Engine::Ref<Engine::Button> closeBtn;
    Engine::Ref<Engine::Image> icon;
    Engine::Ref<LoadingIndicator> loading;
    std::vector<Engine::Ref<Engine::Text>> textList;

    // Raised once, when the close button is pressed; its handlers are cleared then.
    Engine::Event<> OnClickCloseBtn;

    PromptDialog& SetData(const AlertModel& alertModel);
    void Show();
    void Dismiss();
    bool IsShowing() const { return isShowing; }

    // The banner download: the texture to call, or the failure's text to onError. Nothing happens
    // when the dialog is gone by the time the download ends.
    void GetImage(const std::string& url,
                  std::function<void(std::shared_ptr<Engine::Texture>)> call,
                  std::function<void(const std::string&)> onError);

private:
    void SetText(const AlertModel& alertModel);
    void StartBanner(const std::string& url);
    void SetButtons(const AlertModel& alertModel);
    void SetExtraTexts(const AlertModel& alertModel);
    void Press(const AlertModel::ButtonItem& item);
    void OpenLink(const AlertModel::ButtonItem& item);
    void PressClose();
    static Engine::Task<void> Download(Engine::Ref<PromptDialog> dialog, std::string url,
                                       std::function<void(std::shared_ptr<Engine::Texture>)> call,
                                       std::function<void(const std::string&)> onError);

    bool isShowing = false;
    Engine::Tween show;
    Engine::Tween dismiss;
};

} // namespace GameBase::Dialog
