#pragma once
// HintDialog: a question whose texts are localization keys, with one button or two. A button plays
// the click feedback, runs its callback, then dismisses the dialog. Each showing is a fresh object.
// Main thread only.
#include <functional>
#include <string>

#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "src/ui/BaseDialog.h"

class HintDialog : public BaseDialog {
public:
    static constexpr const char* kTypeName = "HintDialog";
    using Action = std::function<void()>;

    Engine::Ref<Engine::Canvas> canvas;
    Engine::Ref<Engine::Text> description;
    Engine::Ref<Engine::Button> leftBtn;
    Engine::Ref<Engine::Text> leftBtnText;
    Engine::Ref<Engine::Button> rightBtn;
    Engine::Ref<Engine::Text> rightBtnText;
    Action leftBtnCallBack;
    Action rightBtnCallBack;

    HintDialog& Init(const std::string& descriptionKey, const std::string& leftBtnKey,
                     const std::string& rightBtnKey, Action leftBtnClickCallBack,
                     Action rightBtnClickCallBack);
    // The left button alone.
    HintDialog& Init(const std::string& descriptionKey, const std::string& btnKey,
                     Action btnClickCallBack);

    void Show() override { ShowWithScale(); }
    void Dismiss() override { DismissWithScaleWithDestroy(); }

protected:
    void Awake() override;
    void OnShow() override;
    void OnDismiss() override;

private:
    void Press(Action HintDialog::*callback);
};
