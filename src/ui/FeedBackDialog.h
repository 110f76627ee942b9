#pragma once
// FeedBackDialog: the player types a message and an optional e-mail address and sends them. The
// send button works once the trimmed message is longer than 4 UTF-16 units; a failed send shows
// the error and keeps the text, so the player can try again. Closing asks first. Each showing is a
// fresh object that starts empty. Main thread only.
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "src/ui/BaseDialog.h"

class FeedBackDialog : public BaseDialog {
public:
    static constexpr const char* kTypeName = "FeedBackDialog";
    // The content must be longer than this, in UTF-16 units, once trimmed.
    static constexpr std::size_t kMinContentLength = 4;
    static constexpr float kMinContentHeight = 417;

    Engine::Ref<Engine::Canvas> canvas;
    Engine::Ref<Engine::Button> feedBackBtn;
    Engine::Ref<Engine::InputField> emailInputField;
    Engine::Ref<Engine::InputField> contentInputField;
    Engine::Ref<Engine::RectTransform> contentRectTrans;
    Engine::Ref<Engine::Text> text;
    Engine::Ref<Engine::ScrollRect> scrollRect;
    Engine::Ref<Engine::GameObject> canNotFeedHintObj;

    FeedBackDialog& Init() { return *this; }

    void Show() override { ShowWithScale(); }
    void Dismiss() override { DismissWithScaleWithDestroy(); }

protected:
    void Awake() override;
    void OnShow() override;
    void OnDismiss() override {}

private:
    void OnContentChanged(const std::string& content);
    void OnSendClicked();
    void OnCloseClicked();
};
