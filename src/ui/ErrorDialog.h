#pragma once
// ErrorDialog: an error or a confirmation with one button (the middle one) or two (left and
// right). Callers get it from DialogManager, configure it with one of the Init operations (each
// returns the dialog, so calls chain) and Show it. Every configuration replaces the callbacks set
// before, so a dialog configured twice while it shows still runs each action once. A button plays
// the click feedback, runs its callback, then dismisses the dialog. Each showing is a fresh
// object (scale in, scale out and released). Main thread only.
#include <exception>
#include <functional>
#include <optional>
#include <string>

#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "src/net/ErrorInfo.h"
#include "src/net/ServerErrorModel.h"
#include "src/ui/BaseDialog.h"
#include "src/ui/LocalizedText.h"

class ErrorDialog : public BaseDialog {
public:
    static constexpr const char* kTypeName = "ErrorDialog";
    using Action = std::function<void()>;

    // Template values.
    Engine::Ref<Engine::Text> description;
    Engine::Ref<Engine::Button> middleBtn;
    Engine::Ref<Engine::Button> leftBtn;
    Engine::Ref<Engine::Button> rightBtn;
    Engine::Ref<LocalizedText> leftBtnText;
    Engine::Ref<LocalizedText> rightBtnText;
    Engine::Ref<LocalizedText> middleBtnText;

    Action leftBtnCallBack;
    Action rightBtnCallBack;
    Action middleBtnCallBack;

    // The middle button alone, labelled "sure_btn".
    ErrorDialog& Init(const std::string& text, Action btnClickCallBack, bool needCloseBtn);
    // The middle button with the given label ("sure_btn" when none); no close button.
    ErrorDialog& SetMiddleButtonStyleInfo(const std::string& text,
                                          const std::optional<std::string>& middleButtonText,
                                          Action btnClickCallBack);
    // A server error of a socket request: with feedback the left button sends it as feedback and
    // the right one confirms, both then run buttonClickCallBack, as does the close button;
    // without, the middle button runs it.
    ErrorDialog& Init(const std::optional<Game::WebSocket::ServerErrorModel>& serverErrorModel,
                      Action buttonClickCallBack);
    // An HTTP error: with an address the left button opens it; either button then runs
    // onCloseDialog.
    ErrorDialog& Init(const Pelk::Network::ErrorInfo& errorInfo, Action onCloseDialog,
                      bool needCloseBtn);
    // Left and right with their template labels.
    ErrorDialog& Init(const std::string& text, Action leftBtnClickCallBack,
                      Action rightBtnClickCallBack, bool needCloseBtn);
    // Left and right with the given labels.
    ErrorDialog& Init(const std::string& text, const std::string& leftButtonText,
                      const std::string& rightButtonText, Action leftBtnClickCallBack,
                      Action rightBtnClickCallBack, bool needCloseBtn);
    // A server error with two actions of the caller's; always left and right.
    ErrorDialog& Init(const std::optional<Game::WebSocket::ServerErrorModel>& serverErrorModel,
                      Action leftBtnClickCallBack, Action rightBtnClickCallBack);
    // Any error: "error_network" for a failed web request, else "error_default".
    ErrorDialog& Init(std::exception_ptr e, Action btnClickCallBack, bool needCloseBtn);
    // Only the middle callback; nothing else changes.
    ErrorDialog& Init(Action btnClickCallBack);

    // Writes text into the text component on the object of localizedText.
    static void Refresh(LocalizedText* localizedText, const std::string& text);
    // On: the left and right labels follow their template keys again; off: texts set by code stay.
    void EnableButtonLocalizedText(bool needEnabled);

    void Show() override { ShowWithScale(); }
    void Dismiss() override { DismissWithScaleWithDestroy(); }

protected:
    void Awake() override;
    void OnShow() override {}
    void OnDismiss() override;
    // The usual display log with the shown description.
    void SendDisplayLog() override;

private:
    enum class Buttons { Middle, LeftRight };
    void ShowButtons(Buttons buttons);
    void SetCloseButton(bool shown);
    void SetDescription(const std::string& text);
    void Press(Action ErrorDialog::*callback);
    // The report of a server error to the feedback API; a success shows the feedback tip.
    static void SendServerErrorFeedback(const Game::WebSocket::ServerErrorModel& model);

    // Run by the close button as well, when the dialog shows a server error that asked for
    // feedback: a caller that waits for the dialog hears of its closing.
    Action closeBtnCallBack;
};
