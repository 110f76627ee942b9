/*
 * Puts a logging step in front of a button's action. A press goes to LogClick, which takes the
 * dialog and button names from the object's own name, renaming the object first if needed, and
 * then to the action. The name thus doubles as a cache: the owner is looked up once per button.
 */
#include "src/ui/ButtonExtension.h"

#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/CanvasScaler.h"
#include "src/ui/BaseDialog.h"

namespace {

// Every part between occurrences of the separator, empty parts included.
std::vector<std::string> Split(const std::string& text, std::string_view separator) {
    std::vector<std::string> parts;
    size_t from = 0;
    for (size_t at = text.find(separator); at != std::string::npos;
         at = text.find(separator, from)) {
        // "Shop___Buy" gives "Shop" from 0 to 4, then the search resumes at 7 and the rest, "Buy",
        // is added after the loop.
        parts.push_back(text.substr(from, at - from));
        from = at + separator.size();
    }
    parts.push_back(text.substr(from));
    return parts;
}

} // namespace

void ButtonExtension::ClickWithLog(Engine::Button& button, std::function<void()> action,
                                   ExtraGetter extraGetter) {
    Engine::Ref<Engine::Button> ref(button);
    button.onClick.Subscribe(
        [ref, action = std::move(action), extraGetter = std::move(extraGetter)] {
            // Logging comes first because the action may release the dialog together with this
            // button.
            if (Engine::Button* pressed = ref.Get()) LogClick(*pressed, extraGetter);
            if (action) action();
        });
}

std::string ButtonExtension::OwnerName(const Engine::Button& button) {
    if (auto* dialog = button.GetComponentInParent<BaseDialog>(true)) return dialog->name();
    if (auto* scaler = button.GetComponentInParent<Engine::CanvasScaler>(true))
        return scaler->name();
    return "";
}

std::optional<UniversalLog::Extra> ButtonExtension::LogClick(Engine::Button& button,
                                                             const ExtraGetter& extraGetter) {
    Engine::GameObject& object = button.gameObject();
    if (object.name().find(SPLIT) == std::string::npos)
        object.SetName(OwnerName(button) + SPLIT + object.name());

    const std::vector<std::string> parts = Split(object.name(), SPLIT);
    // A button without an owner becomes "___Buy", which still splits into two parts and is logged
    // with an empty dialog name.
    if (parts.size() != 2) return std::nullopt;
    std::optional<UniversalLog::Extra> given = extraGetter ? extraGetter() : std::nullopt;
    UniversalLog::Extra extras = given ? std::move(*given) : UniversalLog::Extra{};
    // Written after the getter's fields, so these two keys override any the getter supplied.
    extras[UniversalLog::DIALOG] = parts[0];
    extras[UniversalLog::BUTTON] = parts[1];
    UniversalLog::SendLog(UniversalLog::Event::Dialog, UniversalLog::Label::ClickButton, extras);
    return extras;
}
