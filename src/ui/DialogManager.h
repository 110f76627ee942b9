#pragma once
// DialogManager: the registry of dialogs. It makes at most one dialog of each class, from the object
// template that the asset service holds under the class's name, under one holder object
// "DialogParent" that survives scene loads, and answers whether a dialog is loaded or showing.
// Dialogs are layered by the order of their objects under the holder. Main thread only: GetDialog
// blocks until the template is instantiated.
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "src/ui/BaseDialog.h"

class DialogManager {
public:
    static constexpr const char* DIALOG_PARENT = "DialogParent";

    // The dialog of class T, made from its template when there is none, or when the last one was
    // released or marked destroyed. Throws std::runtime_error when the template is missing or has no
    // T component (a wrong template is released again, so retries leave nothing behind).
    template <class T> static T* GetDialog() {
        static_assert(std::is_base_of_v<BaseDialog, T>, "T must be a dialog");
        const std::string key = T::kTypeName;
        if (BaseDialog* loaded = Find(key); loaded && !loaded->HasBeDestroyed())
            if (T* typed = dynamic_cast<T*>(loaded)) return typed;
        Engine::GameObject& instance = InstantiateDialog(key);
        T* dialog = instance.GetComponent<T>();
        if (!dialog) RejectTemplate(instance, key);
        Store(key, *dialog);
        return dialog;
    }

    // The map holds a live dialog of class T whose show flag is set.
    template <class T> static bool IsDialogShowing() {
        BaseDialog* loaded = Find(T::kTypeName);
        return loaded && loaded->IsShowing();
    }
    // The map holds a live dialog of class T.
    template <class T> static bool IsDialogLoaded() { return Find(T::kTypeName) != nullptr; }
    static bool IsAnyDialogShowing();
    // Dismiss on every showing dialog, in the order they were first made.
    static void DismissAllDialog();
    // True when the holder does not exist.
    static bool IsDestroyed();
    // The holder's transform, made when it does not exist.
    static Engine::Transform& DialogParent();

    // Releases a dialog object through the asset service, which destroys it.
    static void ReleaseDialogInstance(Engine::GameObject& instance);

private:
    // The live dialog stored under key, or null (an entry whose object was destroyed reads as gone).
    static BaseDialog* Find(const std::string& key);
    static void Store(const std::string& key, BaseDialog& dialog);
    // Instantiates the template under the holder, keeping the parent's space; waits for it.
    static Engine::GameObject& InstantiateDialog(const std::string& key);
    [[noreturn]] static void RejectTemplate(Engine::GameObject& instance, const std::string& key);

    static inline Engine::Ref<Engine::Transform> dialogParent;
    static inline bool instantiated = false;
    // Keyed by the class's simple name, in the order the keys were first stored.
    static inline std::vector<std::pair<std::string, Engine::Ref<BaseDialog>>> loadedDialogs;
};
