#include "src/ui/DialogManager.h"

#include <stdexcept>

#include "engine/assets/Addressables.h"
#include "engine/core/World.h"

BaseDialog* DialogManager::Find(const std::string& key) {
    for (auto& [name, dialog] : loadedDialogs)
        if (name == key) return dialog.Get();
    return nullptr;
}

void DialogManager::Store(const std::string& key, BaseDialog& dialog) {
    for (auto& [name, stored] : loadedDialogs)
        if (name == key) {
            stored = &dialog;
            return;
        }
    loadedDialogs.emplace_back(key, &dialog);
}

bool DialogManager::IsAnyDialogShowing() {
    for (auto& [name, dialog] : loadedDialogs)
        if (BaseDialog* live = dialog.Get(); live && live->IsShowing()) return true;
    return false;
}

void DialogManager::DismissAllDialog() {
    // Over a copy: a dismissal may make or release dialogs.
    auto snapshot = loadedDialogs;
    for (auto& [name, dialog] : snapshot)
        if (BaseDialog* live = dialog.Get(); live && live->IsShowing()) live->Dismiss();
}

bool DialogManager::IsDestroyed() { return !dialogParent; }

Engine::Transform& DialogManager::DialogParent() {
    if (Engine::Transform* holder = dialogParent.Get()) return *holder;
    Engine::GameObject& holder = Engine::GameObject::Create(DIALOG_PARENT);
    dialogParent = &holder.transform();
    Engine::DontDestroyOnLoad(holder);
    instantiated = true;
    return holder.transform();
}

Engine::GameObject& DialogManager::InstantiateDialog(const std::string& key) {
    // The asset service does its work at once, so the task has finished when it returns; Result()
    // hands over the instance or rethrows the service's error (no template under the key).
    Engine::Ref<Engine::GameObject> instance =
        Engine::Addressables::InstantiateAsync(key, &DialogParent()).Result();
    return *instance;
}

void DialogManager::RejectTemplate(Engine::GameObject& instance, const std::string& key) {
    ReleaseDialogInstance(instance);
    throw std::runtime_error("the dialog template \"" + key + "\" has no " + key + " component");
}

void DialogManager::ReleaseDialogInstance(Engine::GameObject& instance) {
    Engine::Addressables::ReleaseInstance(instance);
}
