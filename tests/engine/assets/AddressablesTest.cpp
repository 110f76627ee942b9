#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/assets/Addressables.h"
#include "engine/assets/AssetManifest.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/loop/Runtime.h"
#include "tests/engine/assets/AssetFolder.h"

using namespace Engine;

namespace {

// Stands in for what the render service's loader makes of a picture.
struct FakeSprite {
    std::string file;
    float pixelsPerUnit;
};

// Counts loader runs that produced a sprite; a load answered from the cache leaves it unchanged.
int g_spritesMade = 0;

// Returns null for a missing file, which the caller of the load sees as a std::runtime_error
// naming the file. An entry without pixelsPerUnit gets 100.
std::shared_ptr<FakeSprite> LoadFakeSprite(const AssetLocation& at) {
    if (!std::filesystem::exists(at.path)) return nullptr;
    ++g_spritesMade;
    return std::make_shared<FakeSprite>(
        FakeSprite{at.path.filename().string(), at.entry.value("pixelsPerUnit", 100.0f)});
}

// Eight elements, of which five are kept: Level1, Level2, SOCenter, Notes and Lost, in that order.
// The nameless one, the second Level1 and the bare string are each reported as a problem. Lost is
// a valid entry whose file SetUp does not write, so it fails only when loaded.
const char* kManifest = R"({"assets": [
    {"key": "Pomvex/Fruit/Level1", "file": "art/l1.png", "type": "sprite", "labels": ["Pomvex", "Fruit"], "pixelsPerUnit": 256},
    {"key": "Pomvex/Fruit/Level2", "file": "art/l2.png", "labels": "Fruit"},
    {"key": "SOCenter", "file": "catalogue/SOCenter.json", "type": "json", "labels": ["Catalogue"]},
    {"key": "Notes", "file": "notes.txt", "labels": ["Catalogue"]},
    {"file": "art/nameless.png"},
    {"key": "Pomvex/Fruit/Level1", "file": "art/other.png"},
    "not an entry",
    {"key": "Lost", "file": "art/lost.png", "type": "sprite"}
]})";

class AddressablesTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_spritesMade = 0;
        folder.Write("manifest.json", kManifest);
        folder.Write("art/l1.png", "png");
        folder.Write("art/l2.png", "png");
        folder.Write("catalogue/SOCenter.json", R"({"levels": 11})");
        folder.Write("notes.txt", "hello");
        Addressables::RegisterLoader<FakeSprite>("sprite", LoadFakeSprite);
    }
    // Declared before the runtime and therefore destroyed after it, so the files outlast the
    // runtime that reads them.
    AssetFolder folder;
    Runtime rt;
};

TEST_F(AddressablesTest, ManifestIsReadTolerantly) {
    AssetManifest manifest = AssetManifest::Read(folder.root() / "manifest.json");
    ASSERT_EQ(manifest.entries.size(), 5u);
    EXPECT_EQ(manifest.problems.size(), 3u) << "no key, a taken key, not an object";
    // Level2 gives no type and a plain string for its labels, so this entry exercises both
    // fallbacks.
    const AssetLocation& second = manifest.entries[1];
    EXPECT_EQ(second.type, "sprite") << "taken from the extension";
    EXPECT_EQ(second.labels, std::vector<std::string>{"Fruit"}) << "one label as a string";
    EXPECT_EQ(second.path, folder.root() / "art/l2.png");
    // Notes, whose type comes from the .txt extension.
    EXPECT_EQ(manifest.entries[3].type, "text");

    struct Bad {
        const char* text;
        const char* says;
    };
    const Bad bad[] = {{"{\"assets\": [", "not valid JSON"},
                       {"{\"things\": []}", "expected an array"},
                       {"42", "expected an array"}};
    // The error has to carry both the source name passed to Parse and the reason; reaching the
    // line after Parse means that bad text was accepted.
    for (const Bad& b : bad) {
        try {
            AssetManifest::Parse(b.text, folder.root(), "fixture.json");
            ADD_FAILURE() << b.text;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find("fixture.json"), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(b.says), std::string::npos) << e.what();
        }
    }
}

TEST_F(AddressablesTest, FilesLoadThroughTheLoaderOfTheirTypeWithTheirEntry) {
    ASSERT_FALSE(Addressables::InitializeAsync().IsFaulted());
    auto sprite = Addressables::LoadAsset<FakeSprite>("Pomvex/Fruit/Level1");
    EXPECT_EQ(sprite->file, "l1.png") << "the first of two entries under one key stays";
    EXPECT_EQ(sprite->pixelsPerUnit, 256.0f) << "the loader reads its own fields of the entry";
    // Compares the pointers, so this asks for the same object and not merely an equal one.
    EXPECT_EQ(Addressables::LoadAsset<FakeSprite>("Pomvex/Fruit/Level1"), sprite) << "cached";
    EXPECT_EQ(g_spritesMade, 1);

    auto text = Addressables::LoadAsset<TextAsset>("SOCenter");
    EXPECT_EQ(text->text, R"({"levels": 11})");
    EXPECT_EQ(text->name, "SOCenter");

    // A json file read as a model of its own, through a second loader of the same file type.
    struct Catalogue {
        int levels;
    };
    // Loaders are told apart by file type and C++ type together. SOCenter was already loaded as a
    // TextAsset above, and asking for a Catalogue must run this loader instead of returning or
    // rejecting the cached text.
    Addressables::RegisterLoader<Catalogue>("json", [](const AssetLocation& at) {
        std::ifstream in(at.path);
        nlohmann::json doc = nlohmann::json::parse(in);
        return std::make_shared<Catalogue>(Catalogue{doc.at("levels").get<int>()});
    });
    EXPECT_EQ(Addressables::LoadAsset<Catalogue>("SOCenter")->levels, 11);

    // A loader that cannot make the asset is a load failure, not a missing key.
    EXPECT_THROW(Addressables::LoadAsset<FakeSprite>("Lost"), std::runtime_error);
    // EXPECT_THROW would also accept a class derived from runtime_error, so the load is repeated
    // with InvalidKeyException caught first to tell the two failures apart.
    try {
        Addressables::LoadAsset<FakeSprite>("Lost");
    } catch (const InvalidKeyException&) {
        ADD_FAILURE() << "the key exists";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("lost.png"), std::string::npos) << e.what();
    }
}

// A coroutine that shows the error arriving at the co_await, where an ordinary catch can turn it
// into a result.
Task<std::string> AwaitMissing() {
    try {
        co_await Addressables::LoadAssetAsync<TextAsset>("NoSuchKey");
        co_return "loaded";
    } catch (const InvalidKeyException& e) {
        co_return e.key();
    }
}

TEST_F(AddressablesTest, MissingKeyIsAnErrorTheCallerCanCatch) {
    struct Case {
        const char* what;
        std::function<void()> call;
        const char* key;
    };
    // An asset that exists under its key but is neither a text nor a template, for the two cases
    // that ask for it wrongly.
    Addressables::RegisterAsset<int>("Number", std::make_shared<int>(7));
    // Each failure is reported with the key or label that was asked for, including when the key
    // exists but cannot be had as that type.
    const Case cases[] = {
        {"unknown key", [] { Addressables::LoadAsset<TextAsset>("NoSuchKey"); }, "NoSuchKey"},
        {"wrong type", [] { Addressables::LoadAsset<TextAsset>("Number"); }, "Number"},
        {"file type without a loader for it", [] { Addressables::LoadAsset<int>("Notes"); },
         "Notes"},
        {"not a template", [] { Addressables::Instantiate("Number"); }, "Number"},
        {"unknown label", [] { Addressables::LoadAssets<TextAsset>("NoSuchLabel"); },
         "NoSuchLabel"},
        {"label without that type", [] { Addressables::LoadAssets<int>("Catalogue"); },
         "Catalogue"},
    };
    for (const Case& c : cases) {
        try {
            c.call();
            ADD_FAILURE() << c.what << ": no error";
        } catch (const InvalidKeyException& e) {
            EXPECT_EQ(e.key(), c.key) << c.what;
            EXPECT_NE(std::string(e.what()).find(c.key), std::string::npos)
                << c.what << ": " << e.what();
        }
    }

    // The asynchronous call itself does not throw; the error stays in the task until Result is
    // called.
    Task<std::shared_ptr<TextAsset>> failed = Addressables::LoadAssetAsync<TextAsset>("NoSuchKey");
    EXPECT_TRUE(failed.IsFaulted()) << "the task carries the error";
    EXPECT_THROW(failed.Result(), InvalidKeyException);
    Task<std::string> awaited = AwaitMissing();
    // No frame has been run, so the awaited failure must have completed the coroutine at once.
    ASSERT_TRUE(awaited.IsCompleted());
    EXPECT_EQ(awaited.Result(), "NoSuchKey");
    EXPECT_TRUE(Addressables::InstantiateAsync("NoSuchKey").IsFaulted());
    EXPECT_TRUE(Addressables::LoadSceneAsync("NoSuchScene").IsFaulted());
}

TEST_F(AddressablesTest, LabelLoadsGiveEveryAssetOfTheTypeInOrder) {
    // Both registrations must stay ahead of the first lookup, because the order checked below
    // depends on it.
    Addressables::RegisterText("Extra", "from code", {"Catalogue"});
    Addressables::RegisterAsset<int>("Counted", std::make_shared<int>(1), {"Catalogue"});
    std::vector<std::string> seen;
    auto texts =
        Addressables::LoadAssetsAsync<TextAsset>(
            "Catalogue", [&](const std::shared_ptr<TextAsset>& t) { seen.push_back(t->name); })
            .Result();
    ASSERT_EQ(texts.size(), 3u) << "the int under the label is not a text";
    // Code registrations come first: they were made before the manifest was read on first lookup.
    EXPECT_EQ(seen, (std::vector<std::string>{"Extra", "SOCenter", "notes"}));
    EXPECT_EQ(texts[2]->text, "hello");

    // Finds Level1 by its list of labels and Level2 by its single string, in manifest order.
    auto fruits = Addressables::LoadAssets<FakeSprite>("Fruit");
    ASSERT_EQ(fruits.size(), 2u);
    EXPECT_EQ(fruits[1]->file, "l2.png");
}

// Follows the count of loads still out: two loads make 2, a release 1, another load 2, and two
// releases 0, so a further release is refused. The next load then runs the loader again, for two
// sprites made in all.
TEST_F(AddressablesTest, ReleaseUndoesLoadsAndTheLastOneDropsTheCache) {
    auto first = Addressables::LoadAsset<FakeSprite>("Pomvex/Fruit/Level2");
    auto second = Addressables::LoadAsset<FakeSprite>("Pomvex/Fruit/Level2");
    ASSERT_EQ(first, second);
    EXPECT_TRUE(Addressables::Release(first));
    EXPECT_EQ(Addressables::LoadAsset<FakeSprite>("Pomvex/Fruit/Level2"), first)
        << "one load is still out";
    EXPECT_TRUE(Addressables::Release(first));
    EXPECT_TRUE(Addressables::Release(first));
    EXPECT_FALSE(Addressables::Release(first)) << "nothing left to undo";
    // Same type, but never handed out by Addressables, so there is no load to undo.
    EXPECT_FALSE(Addressables::Release(std::make_shared<FakeSprite>())) << "not from here";
    EXPECT_EQ(first->file, "l2.png") << "a holder keeps its asset";
    auto again = Addressables::LoadAsset<FakeSprite>("Pomvex/Fruit/Level2");
    // The old sprite is still held by first, so the new one cannot happen to reuse its address.
    EXPECT_NE(again, first) << "made anew";
    EXPECT_EQ(g_spritesMade, 2);
}

TEST_F(AddressablesTest, InstancesOfTemplatesAreMadeUnderTheParentAndReleased) {
    // The template function receives the parent and builds the whole tree under it; the position
    // it sets is local.
    Addressables::RegisterTemplate({"PromptDialog", [](Transform* parent) -> GameObject& {
                                        GameObject& root =
                                            GameObject::Create("PromptDialog", parent);
                                        root.transform().SetLocalPosition({1, 2, 0});
                                        GameObject::Create("Panel", &root.transform());
                                        return root;
                                    }});
    GameObject& holder = GameObject::Create("DialogParent");
    holder.transform().SetPosition({10, 0, 0});
    Ref<GameObject> dialog =
        Addressables::InstantiateAsync("PromptDialog", &holder.transform()).Result();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->transform().parent(), &holder.transform());
    // The holder stands at (10, 0, 0) and the template places its root at (1, 2, 0), which gives
    // (11, 2, 0) in the world.
    EXPECT_EQ(dialog->transform().position(), Vec3(11, 2, 0))
        << "the template's local values, in the parent's space";
    EXPECT_NE(dialog->transform().Find("Panel"), nullptr);

    // Made directly and not through Addressables, so releasing it must be refused and must leave
    // it alive.
    GameObject& stranger = GameObject::Create("Stranger");
    EXPECT_FALSE(Addressables::ReleaseInstance(stranger));
    EXPECT_FALSE(stranger.IsDestroyed());
    EXPECT_TRUE(Addressables::ReleaseInstance(*dialog));
    // The Ref reads as empty straight after the release, before another frame has run.
    EXPECT_FALSE(dialog) << "destroyed";
    rt.RunFrames(1);
}

TEST_F(AddressablesTest, ScenesLoadByKey) {
    // The scene is registered with the World and has no entry in the manifest, yet its key is
    // found.
    World::Current().RegisterScene("MainScene", [](Scene&) { GameObject::Create("Hub"); });
    Scene* scene = Addressables::LoadSceneAsync("MainScene").Result();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->name(), "MainScene");
    EXPECT_NE(World::Current().FindByName("Hub"), nullptr);
}

TEST_F(AddressablesTest, MalformedManifestFailsInitialisation) {
    // Overwrites the good manifest from SetUp with text that breaks off in the middle of an entry.
    folder.Write("manifest.json", "[{\"key\": ");
    Runtime fresh; // a runtime that has not read the manifest yet
    Task<void> init = Addressables::InitializeAsync();
    // Broken JSON faults the task instead of throwing from the call, and the error names the file.
    ASSERT_TRUE(init.IsFaulted());
    try {
        init.Result();
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("manifest.json"), std::string::npos) << e.what();
    }
}

} // namespace
