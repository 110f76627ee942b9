// Click logging: the name a button takes at its first press, what each press logs, and that the
// handler's action runs after the log step whatever the name.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <variant>

#include "engine/core/GameObject.h"
#include "engine/loop/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "src/ui/BaseDialog.h"
#include "src/ui/ButtonExtension.h"

using namespace Engine;

namespace {

class PlainDialog : public BaseDialog {
public:
    static constexpr const char* kTypeName = "PlainDialog";
    void Show() override { ShowImmediately(); }
    void Dismiss() override { DismissImmediately(); }

protected:
    void OnShow() override {}
    void OnDismiss() override {}
};

enum class Owner { None, Canvas, Dialog, DialogInsideCanvas };

// A button named buttonName under the chosen owner: an object "ErrorDialog" with a dialog, an object
// "MainCanvas" with a canvas and scaler, or the dialog inside that canvas.
Button& MakeButton(Owner owner, const std::string& buttonName) {
    Transform* parent = nullptr;
    if (owner == Owner::Canvas || owner == Owner::DialogInsideCanvas) {
        GameObject& canvas = GameObject::Create("MainCanvas");
        canvas.AddComponent<CanvasScaler>();
        canvas.AddComponent<Canvas>();
        parent = &canvas.transform();
    }
    if (owner == Owner::Dialog || owner == Owner::DialogInsideCanvas) {
        GameObject& dialog = GameObject::Create("ErrorDialog", parent);
        dialog.AddComponent<PlainDialog>();
        parent = &GameObject::Create("Panel", &dialog.transform()).transform();
    }
    return GameObject::Create(buttonName, parent).AddComponent<Button>();
}

std::string Text(const UniversalLog::Extra& extras, const std::string& key) {
    auto found = extras.find(key);
    return found == extras.end() ? "<absent>" : found->get<std::string>();
}

} // namespace

TEST(ClickWithLog, NamesTheButtonAtItsFirstPressAndLogsDialogAndButton) {
    struct Case {
        const char* name;
        Owner owner;
        std::string buttonName;
        std::string renamed;               // the button's name after the presses
        std::optional<std::string> dialog; // the logged "dialog"; none: nothing logged
        std::string button;
    };
    const Case cases[] = {
        {"in a dialog", Owner::Dialog, "SureButton", "ErrorDialog___SureButton", "ErrorDialog",
         "SureButton"},
        {"a dialog inside a canvas: the dialog names it", Owner::DialogInsideCanvas, "Close",
         "ErrorDialog___Close", "ErrorDialog", "Close"},
        {"on a screen's canvas", Owner::Canvas, "StartButton", "MainCanvas___StartButton",
         "MainCanvas", "StartButton"},
        {"outside any dialog and canvas", Owner::None, "Lonely", "___Lonely", "", "Lonely"},
        {"already named once: kept", Owner::Dialog, "Home___Play", "Home___Play", "Home", "Play"},
        {"two separators: kept, nothing logged", Owner::Dialog, "a___b___c", "a___b___c",
         std::nullopt, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Runtime runtime;
        Button& button = MakeButton(c.owner, c.buttonName);
        std::vector<std::string> namesSeenByAction;
        ButtonExtension::ClickWithLog(button, [&] { namesSeenByAction.push_back(button.name()); });
        button.onClick.Raise();
        button.onClick.Raise();
        // The log step runs first, so the action already sees the new name; both presses ran it.
        EXPECT_EQ(namesSeenByAction, (std::vector<std::string>{c.renamed, c.renamed}));

        // The log step on its own, on a fresh button of the same name and place.
        Button& fresh = MakeButton(c.owner, c.buttonName);
        std::optional<UniversalLog::Extra> logged = ButtonExtension::LogClick(fresh, {});
        EXPECT_EQ(fresh.name(), c.renamed);
        ASSERT_EQ(logged.has_value(), c.dialog.has_value());
        if (!logged) continue;
        EXPECT_EQ(logged->size(), 2u);
        EXPECT_EQ(Text(*logged, "dialog"), *c.dialog);
        EXPECT_EQ(Text(*logged, "button"), c.button);
    }
}

TEST(ClickWithLog, ExtrasFromTheGetterAreKeptButDialogAndButtonWin) {
    Runtime runtime;
    Button& button = MakeButton(Owner::Dialog, "Retry");
    auto logged = ButtonExtension::LogClick(button, [] {
        return std::optional<UniversalLog::Extra>(
            UniversalLog::Extra{{"level", 3}, {"dialog", std::string("stale")}});
    });
    ASSERT_TRUE(logged);
    EXPECT_EQ(logged->at("level").get<int>(), 3);
    EXPECT_EQ(Text(*logged, "dialog"), "ErrorDialog");
    EXPECT_EQ(Text(*logged, "button"), "Retry");

    auto withoutExtras =
        ButtonExtension::LogClick(button, [] { return std::optional<UniversalLog::Extra>(); });
    ASSERT_TRUE(withoutExtras);
    EXPECT_EQ(withoutExtras->size(), 2u);
}
