// The dialog registry: which calls make a new dialog object and which reuse the one made before,
// the templates that cannot give a dialog, and the holder that survives scene loads.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "TestDialogs.h"
#include "engine/assets/InvalidKeyException.h"
#include "engine/core/World.h"
#include "engine/loop/Runtime.h"
#include "src/ui/DialogManager.h"

using namespace Engine;
using namespace UiTests;

namespace {

// Clock step in seconds handed to RunFor, so a run of 0.5 covers 50 steps.
constexpr double kStep = 0.01;

// A dialog class with no template at all.
struct MissingDialog : ProbeDialog {
    static constexpr const char* kTypeName = "MissingDialog";
    MissingDialog() : ProbeDialog(ShowKind::Immediately, DismissKind::Immediately) {}
};

int DialogsUnderHolder() { return DialogManager::DialogParent().childCount(); }

} // namespace

// gtest builds a new fixture object for each test, so each starts with its own Runtime. The member
// exists before SetUp registers the dialogs.
class DialogRegistry : public ::testing::Test {
protected:
    void SetUp() override { RegisterAllDialogs(); }
    Runtime runtime;
};

// The cases share one runtime and run in order, so each must leave its dialog hidden, or released,
// for the one after it.
TEST_F(DialogRegistry, ADialogIsReusedUntilItIsReleased) {
    struct Case {
        const char* name;
        // Lambdas without captures convert to this plain function pointer; the cast to the base
        // lets different dialog classes share one table.
        ProbeDialog* (*get)();
        // Negative skips Show and Dismiss altogether; 0 dismisses and asks again in the same
        // frame.
        double dismissRunsFor; // seconds run after Dismiss before asking again
        bool newObject;        // whether the next GetDialog makes a new object
    };
    // The scale dismissal takes 0.33 s and releases only at its end: after 0.2 s the same object
    // must come back, after 0.5 s a new one.
    const Case cases[] = {
        {"same class twice",
         [] { return static_cast<ProbeDialog*>(DialogManager::GetDialog<ScaleDestroyDialog>()); },
         -1, false},
        {"scale dismissal with release, during its animation",
         [] { return static_cast<ProbeDialog*>(DialogManager::GetDialog<ScaleDestroyDialog>()); },
         0.2, false},
        {"scale dismissal with release, after it",
         [] { return static_cast<ProbeDialog*>(DialogManager::GetDialog<ScaleDestroyDialog>()); },
         0.5, true},
        {"release without animation, the same frame",
         [] { return static_cast<ProbeDialog*>(DialogManager::GetDialog<DestroyDialog>()); }, 0,
         true},
        {"kept: fade dismissal",
         [] { return static_cast<ProbeDialog*>(DialogManager::GetDialog<ScaleFadeDialog>()); }, 0.5,
         false},
        {"kept: scale dismissal",
         [] { return static_cast<ProbeDialog*>(DialogManager::GetDialog<ScaleScaleDialog>()); },
         0.5, false},
        {"kept: immediate dismissal",
         [] { return static_cast<ProbeDialog*>(DialogManager::GetDialog<ImmediateDialog>()); }, 0.5,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProbeDialog* first = c.get();
        // Turns false once the dialog is released, which the raw pointer cannot tell.
        Ref<ProbeDialog> ref(first);
        // Counted after the first GetDialog, so the dialog itself is included and the total must
        // be the same after a reuse or a replacement.
        const int children = DialogsUnderHolder();
        if (c.dismissRunsFor >= 0) {
            first->Show();
            runtime.RunFor(0.5, kStep);
            first->Dismiss();
            if (c.dismissRunsFor > 0) runtime.RunFor(c.dismissRunsFor, kStep);
        }
        ProbeDialog* next = c.get();
        // A new object may be allocated at the address of the freed one, so equal pointers alone
        // do not prove reuse; an empty ref also counts as new.
        EXPECT_EQ(next != first || !ref, c.newObject);
        EXPECT_TRUE(next && !next->IsDestroyed());
        EXPECT_FALSE(next->IsShowing());
        // A released object keeps its memory until the frame ends, so a frame passes before
        // counting.
        runtime.RunFrames(1);
        EXPECT_EQ(DialogsUnderHolder(), children) << "one object per class under the holder";
        // Leave it hidden for the next case.
        next->Show();
        next->Dismiss();
        // Longer than the 0.33 s scale dismissal, so a releasing dialog is gone before the next
        // case asks for its class.
        runtime.RunFor(0.5, kStep);
    }
}

TEST_F(DialogRegistry, LoadedAndShowingFollowTheLiveDialogs) {
    // Asked before any GetDialog: the query must report false and not make the dialog.
    EXPECT_FALSE(DialogManager::IsDialogLoaded<ScaleFadeDialog>());
    auto* tip = DialogManager::GetDialog<ScaleFadeDialog>();
    auto* error = DialogManager::GetDialog<ScaleDestroyDialog>();
    EXPECT_TRUE(DialogManager::IsDialogLoaded<ScaleFadeDialog>());
    EXPECT_FALSE(DialogManager::IsDialogShowing<ScaleFadeDialog>());
    EXPECT_FALSE(DialogManager::IsAnyDialogShowing());

    tip->Show();
    error->Show();
    EXPECT_TRUE(DialogManager::IsDialogShowing<ScaleFadeDialog>());
    EXPECT_TRUE(DialogManager::IsAnyDialogShowing());

    DialogManager::DismissAllDialog();
    // Checked before the clock moves: dialogs stop counting as showing when dismissed, not when
    // their animations end.
    EXPECT_FALSE(DialogManager::IsAnyDialogShowing());
    runtime.RunFor(0.5, kStep);
    // The error dialog released itself; the tip is kept.
    EXPECT_FALSE(DialogManager::IsDialogLoaded<ScaleDestroyDialog>());
    EXPECT_TRUE(DialogManager::IsDialogLoaded<ScaleFadeDialog>());
}

// Two failures are told apart: a class without a template throws InvalidKeyException, while a
// template lacking its dialog throws a runtime_error.
TEST_F(DialogRegistry, ATemplateThatCannotGiveTheDialogFailsAndLeavesNothingBehind) {
    EXPECT_THROW(DialogManager::GetDialog<MissingDialog>(), InvalidKeyException);
    EXPECT_FALSE(DialogManager::IsDialogLoaded<MissingDialog>());

    const int children = DialogsUnderHolder();
    // Repeated because an object left behind by each failure would add up under the holder, and
    // because a failed attempt must not make a later one succeed.
    for (int attempt = 0; attempt < 3; ++attempt) {
        try {
            DialogManager::GetDialog<UnbuiltDialog>();
            ADD_FAILURE() << "a template without its dialog gave one";
        } catch (const std::runtime_error& e) {
            // The message has to name the class that could not be made.
            EXPECT_NE(std::string(e.what()).find("UnbuiltDialog"), std::string::npos) << e.what();
        }
        runtime.RunFrames(1);
    }
    EXPECT_EQ(DialogsUnderHolder(), children);
    EXPECT_FALSE(DialogManager::IsDialogLoaded<UnbuiltDialog>());
}

TEST_F(DialogRegistry, TheHolderIsMadeOnceAndSurvivesSceneLoads) {
    World& world = runtime.world();
    world.RegisterScene("StartScene", [](Scene&) { GameObject::Create("Splash"); });
    world.RegisterScene("MainScene", [](Scene&) { GameObject::Create("Board"); });
    world.LoadScene("StartScene");
    // No dialog has been asked for yet, so there is no holder, and that state also reads as
    // destroyed.
    EXPECT_TRUE(DialogManager::IsDestroyed());

    auto* tip = DialogManager::GetDialog<ScaleFadeDialog>();
    Transform& holder = DialogManager::DialogParent();
    EXPECT_FALSE(DialogManager::IsDestroyed());
    EXPECT_EQ(holder.gameObject().name(), "DialogParent");
    EXPECT_EQ(&tip->transform().parent()->gameObject(), &holder.gameObject());
    EXPECT_TRUE(holder.gameObject().scene().isDontDestroyOnLoad());

    // StartScene was loaded when the holder was made; an ordinary object of that scene would go
    // with it.
    world.UnloadScene("StartScene");
    world.LoadScene("MainScene");
    runtime.RunFrames(2);
    // Compares addresses, so a holder made again under the same name would fail here.
    EXPECT_EQ(&DialogManager::DialogParent(), &holder);
    EXPECT_EQ(DialogManager::GetDialog<ScaleFadeDialog>(), tip);
    auto* other = DialogManager::GetDialog<ImmediateDialog>();
    EXPECT_EQ(other->transform().parent(), &holder);
    int holders = 0;
    // Each match adds 1. Searching the whole world by name also finds a second holder that
    // DialogParent would not return.
    for (GameObject* object : world.Objects()) holders += object->name() == "DialogParent";
    EXPECT_EQ(holders, 1);
}
