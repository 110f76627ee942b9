#pragma once
// BaseDialog: the common base of the system's modal windows. A dialog object is made from its template
// by DialogManager::GetDialog<T>() and starts hidden (alpha 0, panel inactive). Each class's Show and
// Dismiss pick one of the transitions below; a show while showing and a dismiss while hidden are
// ignored, and each transition kills the other direction's running animation without completing it.
// A hidden dialog takes no press anywhere on screen; from the start of a dismissal its buttons act
// no more, and at its end nothing of it stays on screen.
// Animations run on unscaled time and die with the dialog object. Main thread only.
//
// A subclass declares its class name for the registry and its template key:
//   static constexpr const char* kTypeName = "ErrorDialog";
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/tween/Sequence.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

class BaseDialog : public Engine::MonoBehaviour {
public:
    static constexpr const char* CLONE = "(Clone)";

    // Template values. The two buttons are optional: pressing either plays the click feedback and
    // dismisses the dialog.
    Engine::Ref<Engine::Button> bgMaskCloseButton;
    Engine::Ref<Engine::Button> closeButton;
    // The dialog's panel, scaled and shown or hidden by the transitions.
    Engine::Ref<Engine::RectTransform> bgImageRect;

    virtual void Show() = 0;
    virtual void Dismiss() = 0;

    bool IsShowing() const { return isShowing; }
    bool HasBeDestroyed() const { return hasBeDestroyed; }

    // The hooks followed by their log (nothing in the system calls these two).
    void InternalOnShow();
    void InternalOnDismiss();

protected:
    // The wake set-up; subclasses that extend it call it first.
    void Awake() override;

    virtual void OnShow() = 0;
    virtual void OnDismiss() = 0;
    // User-behaviour log: event "dialog", label "display" / "dismiss", extras {"dialog": object name}.
    virtual void SendDisplayLog();
    virtual void SendDismissLog();

    // Show transitions.
    void ShowImmediately();
    void ShowWithFade();
    void ShowWithScale();
    // Dismiss transitions.
    void DismissImmediately();
    void DismissWithFade();
    void DismissWithScale();
    void DismissWithScaleWithDestroy();
    void DismissWithDestroy();

    Engine::CanvasGroup* canvasGroup() const { return canvasGroup_.Get(); }

private:
    // The start of every show and dismiss transition: false when the dialog is already in that state.
    bool BeginShow();
    bool BeginDismiss();
    // The end of every dismissal: the whole dialog is off screen and takes no press.
    void EndDismiss();
    // Whether the dialog's elements take presses at all (a hidden dialog never does), and whether
    // its buttons act on them (not while it goes away).
    void SetTakesPresses(bool takes);
    void SetInteractable(bool interactable);
    // The scale dismissal's timeline; the caller appends what follows the mask step.
    Engine::Sequence MakeScaleDismissal();
    Engine::Tween FadeTo(float alpha, double duration);
    void SetAlpha(float alpha);
    void SetPanelActive(bool active);
    void SetPanelScale(float scale);
    void SetMaskActive(bool active);
    // Releases the dialog object through the asset service, which destroys it.
    void ReleaseInstance();

    Engine::Ref<Engine::CanvasGroup> canvasGroup_;
    bool isShowing = false;
    Engine::Sequence show;
    Engine::Sequence dismiss;
    bool hasBeDestroyed = false;
    // Factor of the scale-transition durations.
    const float timeScale = 2.2f;
};
