/*
 * Runs the save pass over small owners that log their name and then either throw or save a
 * one-field document. Register turns each owner into a step callback, SaveHelper::Save calls the
 * callbacks, and the tests compare the log with the expected order and PlayerPrefs with the
 * expected text. Steps are set through static calls and can outlast a test, so the fixture clears
 * them afterwards.
 */
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/storage/PlayerPrefs.h"
#include "src/foundation/SaveHelper.h"
#include "src/foundation/SaveKey.h"
#include "tests/src/foundation/FoundationFixture.h"

namespace {

using Engine::PlayerPrefs;
using Game::Helper::SaveHelper;
using Step = SaveHelper::Step;

// One number is enough to compare the stored text whole: Record{7} is stored as {"version":7}.
struct Record {
    int version = 0;
};
POMVEX_JSON_FIELDS(Record, (version, "version"))

// An owner as the pass sees it: it writes its document "ZB.WQ.<name>" when it holds a model, and may fail.
struct RecordingOwner {
    Step step;
    const char* name;
    // When empty, the step still runs and is logged, but Save receives a null pointer and no entry
    // appears.
    std::optional<Record> model;
    bool throws = false;
};

class SaveHelperTest : public FoundationTest::PrefsTest {
protected:
    // The callbacks hold this fixture and elements of a vector local to the test, so a later pass
    // would call into destroyed objects if they stayed registered.
    void TearDown() override {
        for (Step step : SaveHelper::Order) SaveHelper::SetStep(step, {});
        FoundationTest::PrefsTest::TearDown();
    }

    // Callbacks keep references to the elements: the vector must outlive each Save that follows
    // and must not be resized after this call.
    void Register(std::vector<RecordingOwner>& owners) {
        for (RecordingOwner& owner : owners) {
            SaveHelper::SetStep(owner.step, [this, &owner] {
                calls.push_back(owner.name);
                // Thrown after the name is logged and before the document is written, so a failing
                // owner shows up in calls but leaves no entry.
                if (owner.throws) throw std::runtime_error(std::string(owner.name) + " failed");
                const Game::Save::SaveKey<Record> key(std::string("ZB.WQ.") + owner.name);
                key.Save(owner.model ? &*owner.model : nullptr);
            });
        }
    }

    std::vector<std::string> calls;
};

TEST_F(SaveHelperTest, RunsEveryStepInTheFixedOrderWhateverOrderTheyRegisteredIn) {
    // GameDataManager, the last to run, is registered first, and SettingManager, the first to run,
    // only fourth. The expected log can therefore not come from the order of registration.
    std::vector<RecordingOwner> owners = {
        {Step::GameDataManager, "GameDataManager", Record{7}},
        {Step::PrivilegeManager, "PrivilegeManager", std::nullopt},
        {Step::UserManager, "UserManager", std::nullopt},
        {Step::SettingManager, "SettingManager", Record{1}},
        {Step::GameCenter, "GameCenter", std::nullopt},
        {Step::AssetBundleHelper, "AssetBundleHelper", Record{3}},
        {Step::ADHelper, "ADHelper", std::nullopt},
    };
    Register(owners);
    SaveHelper::Save();
    EXPECT_EQ(calls, (std::vector<std::string>{"SettingManager", "ADHelper", "AssetBundleHelper",
                                               "UserManager", "GameCenter", "PrivilegeManager",
                                               "GameDataManager"}));
    // Owners without a model write nothing.
    for (const RecordingOwner& owner : owners) {
        SCOPED_TRACE(owner.name);
        EXPECT_EQ(PlayerPrefs::HasKey(std::string("ZB.WQ.") + owner.name), owner.model.has_value());
    }
    EXPECT_EQ(PlayerPrefs::GetString("ZB.WQ.GameDataManager"), R"({"version":7})");
}

TEST_F(SaveHelperTest, AFailingOwnerIsReportedAndTheLaterDocumentsAreStillWritten) {
    std::vector<RecordingOwner> owners = {
        {Step::SettingManager, "SettingManager", Record{1}},
        {Step::UserManager, "UserManager", Record{2}, true},
        {Step::PrivilegeManager, "PrivilegeManager", Record{3}},
        {Step::GameDataManager, "GameDataManager", Record{4}},
    };
    Register(owners);
    // The exception does not leave Save: it is recorded once and the pass moves on to the next
    // step. Steps without a callback are passed over.
    SaveHelper::Save();
    EXPECT_EQ(calls, (std::vector<std::string>{"SettingManager", "UserManager", "PrivilegeManager",
                                               "GameDataManager"}));
    EXPECT_EQ(recorder_.Messages(), std::vector<std::string>{"UserManager failed"});
    EXPECT_FALSE(PlayerPrefs::HasKey("ZB.WQ.UserManager"));
    EXPECT_EQ(PlayerPrefs::GetString("ZB.WQ.PrivilegeManager"), R"({"version":3})");
    EXPECT_EQ(PlayerPrefs::GetString("ZB.WQ.GameDataManager"), R"({"version":4})");
}

TEST_F(SaveHelperTest, SettingAStepReplacesTheOwnersEarlierOne) {
    int first = 0, second = 0;
    SaveHelper::SetStep(Step::ADHelper, [&] { ++first; });
    // The result must test true here because the step already had a callback. The new one takes
    // its place instead of running beside it.
    const auto replaced = SaveHelper::SetStep(Step::ADHelper, [&] { ++second; });
    ASSERT_TRUE(replaced);
    SaveHelper::Save();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    // An empty function clears the step, so the count stays at 1 after the next pass.
    SaveHelper::SetStep(Step::ADHelper, {});
    SaveHelper::Save(); // an empty pass does nothing
    EXPECT_EQ(second, 1);
}

} // namespace
