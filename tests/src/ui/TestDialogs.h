#pragma once
// Dialogs for the framework's tests: one class per pair of show and dismiss transitions, counting
// their hooks and logs, and the templates the asset service makes them from (root with canvas,
// scaler and canvas group; a full-screen mask button; the panel with its close button).
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Addressables.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "src/ui/BaseDialog.h"

namespace UiTests {

enum class ShowKind { Immediately, Fade, Scale };
enum class DismissKind { Immediately, Fade, Scale, ScaleWithDestroy, Destroy };

class ProbeDialog : public BaseDialog {
public:
    ProbeDialog(ShowKind show, DismissKind dismiss) : showKind(show), dismissKind(dismiss) {}

    void Show() override {
        switch (showKind) {
            case ShowKind::Immediately:
                ShowImmediately();
                break;
            case ShowKind::Fade:
                ShowWithFade();
                break;
            case ShowKind::Scale:
                ShowWithScale();
                break;
        }
    }
    void Dismiss() override {
        switch (dismissKind) {
            case DismissKind::Immediately:
                DismissImmediately();
                break;
            case DismissKind::Fade:
                DismissWithFade();
                break;
            case DismissKind::Scale:
                DismissWithScale();
                break;
            case DismissKind::ScaleWithDestroy:
                DismissWithScaleWithDestroy();
                break;
            case DismissKind::Destroy:
                DismissWithDestroy();
                break;
        }
    }

    float alpha() const { return canvasGroup()->alpha(); }
    float panelScale() const { return bgImageRect->transform().localScale().x; }
    bool panelActive() const { return bgImageRect->gameObject().activeSelf(); }
    bool maskActive() const { return bgMaskCloseButton->gameObject().activeSelf(); }

    // What ran, in order: "show", "display log", "dismiss", "dismiss log"; a hook run after the
    // dialog was released is marked " (released)". Shared, so that it can be read after the object is gone.
    std::shared_ptr<std::vector<std::string>> events = std::make_shared<std::vector<std::string>>();

protected:
    void OnShow() override { Record("show"); }
    void OnDismiss() override { Record("dismiss"); }
    void SendDisplayLog() override {
        Record("display log");
        BaseDialog::SendDisplayLog();
    }
    void SendDismissLog() override {
        Record("dismiss log");
        BaseDialog::SendDismissLog();
    }

private:
    void Record(std::string what) {
        events->push_back(IsDestroyed() ? what + " (released)" : what);
    }

    ShowKind showKind;
    DismissKind dismissKind;
};

// The transitions of the system's dialog classes.
struct ScaleDestroyDialog : ProbeDialog { // error, hint, net error, feedback
    static constexpr const char* kTypeName = "ScaleDestroyDialog";
    ScaleDestroyDialog() : ProbeDialog(ShowKind::Scale, DismissKind::ScaleWithDestroy) {}
};
struct ScaleFadeDialog : ProbeDialog { // weak tip
    static constexpr const char* kTypeName = "ScaleFadeDialog";
    ScaleFadeDialog() : ProbeDialog(ShowKind::Scale, DismissKind::Fade) {}
};
struct ScaleScaleDialog : ProbeDialog { // transition
    static constexpr const char* kTypeName = "ScaleScaleDialog";
    ScaleScaleDialog() : ProbeDialog(ShowKind::Scale, DismissKind::Scale) {}
};
struct ImmediateDialog : ProbeDialog { // waiting
    static constexpr const char* kTypeName = "ImmediateDialog";
    ImmediateDialog() : ProbeDialog(ShowKind::Immediately, DismissKind::Immediately) {}
};
struct DestroyDialog : ProbeDialog { // settings and the game's dialogs
    static constexpr const char* kTypeName = "DestroyDialog";
    DestroyDialog() : ProbeDialog(ShowKind::Immediately, DismissKind::Destroy) {}
};
struct FadeDialog : ProbeDialog { // the fade show that nothing uses
    static constexpr const char* kTypeName = "FadeDialog";
    FadeDialog() : ProbeDialog(ShowKind::Fade, DismissKind::Immediately) {}
};
// A template registered under this name holds no such component.
struct UnbuiltDialog : ProbeDialog {
    static constexpr const char* kTypeName = "UnbuiltDialog";
    UnbuiltDialog() : ProbeDialog(ShowKind::Immediately, DismissKind::Immediately) {}
};

// Builds the dialog tree under parent; withComponent false leaves the T component out. The root is
// named as an instance of a template usually is, "<key>(Clone)".
template <class T>
Engine::GameObject& BuildDialog(Engine::Transform* parent, bool withComponent = true) {
    using namespace Engine;
    GameObject& root = GameObject::Create(std::string(T::kTypeName) + "(Clone)", parent);
    RectTransform::Of(root);
    root.AddComponent<CanvasScaler>();
    root.AddComponent<Canvas>();
    root.AddComponent<CanvasGroup>();
    GameObject& mask = GameObject::Create("BgMask", &root.transform());
    RectTransform::Of(mask).SetAnchors({0, 0}, {1, 1});
    RectTransform::Of(mask).SetSizeDelta({0, 0});
    mask.AddComponent<Image>();
    Button& maskButton = mask.AddComponent<Button>();
    GameObject& panel = GameObject::Create("Panel", &root.transform());
    RectTransform& panelRect = RectTransform::Of(panel);
    panelRect.SetSizeDelta({800, 600});
    panel.AddComponent<Image>();
    GameObject& close = GameObject::Create("CloseButton", &panel.transform());
    RectTransform::Of(close).SetSizeDelta({80, 80});
    close.AddComponent<Image>();
    Button& closeButton = close.AddComponent<Button>();
    if (withComponent) {
        T& dialog = root.AddComponent<T>();
        dialog.bgMaskCloseButton = &maskButton;
        dialog.closeButton = &closeButton;
        dialog.bgImageRect = &panelRect;
    }
    return root;
}

template <class T> void RegisterDialog(bool withComponent = true) {
    Engine::Addressables::RegisterTemplate(
        {T::kTypeName, [withComponent](Engine::Transform* parent) -> Engine::GameObject& {
             return BuildDialog<T>(parent, withComponent);
         }});
}

inline void RegisterAllDialogs() {
    RegisterDialog<ScaleDestroyDialog>();
    RegisterDialog<ScaleFadeDialog>();
    RegisterDialog<ScaleScaleDialog>();
    RegisterDialog<ImmediateDialog>();
    RegisterDialog<DestroyDialog>();
    RegisterDialog<FadeDialog>();
    RegisterDialog<UnbuiltDialog>(false);
}

} // namespace UiTests
