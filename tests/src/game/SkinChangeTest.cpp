/*
 * Checks how a skin change reaches the board and how start-up answers a catalogue it cannot use.
 * The helpers build a second skin by wrapping the ordinary container and piece builders so that
 * they rename what they make, and the first test reads those names to tell which skin made each
 * object. The second test swaps the catalogue in SOCenter before each call of SkinLoader::Init,
 * which has to throw.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "GameFixture.h"

using namespace GameTest;

namespace {

// A second skin whose background, container and pieces are told apart by their names.
std::shared_ptr<Game::SkinAssetSO> NightSkin() {
    auto skin = std::make_shared<Game::SkinAssetSO>();
    skin->backgroundPrefab = {"NightBackground",
                              [](Engine::Transform* parent) -> Engine::GameObject& {
                                  return Engine::GameObject::Create("NightBackground", parent);
                              }};
    Engine::Template cup = Container();
    // The template is captured by copy because the builder is called after this function has
    // returned, when the local is gone.
    skin->cupPrefab = {"NightCup", [cup](Engine::Transform* parent) -> Engine::GameObject& {
                           Engine::GameObject& made = cup.build(parent);
                           made.SetName("NightCup");
                           return made;
                       }};
    for (int i = 0; i < 11; ++i) {
        Engine::Template body = PieceBody(i);
        skin->Fruits[Game::FromIndex(i)].prefab = {
            "Night" + body.key, [body](Engine::Transform* parent) -> Engine::GameObject& {
                Engine::GameObject& made = body.build(parent);
                // For index 3 the body is made as "Body3" and leaves here as "NightBody3", the
                // prefix that WearsNightLook searches for.
                made.SetName("Night" + made.name());
                return made;
            }};
    }
    return skin;
}

// The names of the live children of a transform.
std::vector<std::string> LiveChildren(Engine::Transform* parent) {
    // Destroyed children are left out, so the exact one-name lists in the test hold even if an old
    // object is still listed under its parent.
    std::vector<std::string> names;
    for (Engine::Transform* child : parent->children())
        if (!child->gameObject().IsDestroyed()) names.push_back(child->gameObject().name());
    return names;
}

// Whether the piece's look is one of the night skin's bodies.
bool WearsNightLook(Game::Fruit& piece) {
    // The search is passed true because the next piece is held inactive. With start position 0,
    // rfind can match only at the front of the name, which makes it a prefix test.
    for (Engine::Collider2D* c :
         piece.gameObject().GetComponentsInChildren<Engine::Collider2D>(true))
        if (c->gameObject().name().rfind("NightBody", 0) == 0) return true;
    return false;
}

class SkinChangeTest : public BoardFixture {};

TEST_F(SkinChangeTest, ANewSkinRebuildsTheBoardWithFreshPieces) {
    hub->ChangedGameState(GameState::Gaming);
    // Held as Engine::Ref because these are tested again after the pieces are gone, when a raw
    // pointer would still look set.
    Engine::Ref<Game::Fruit> oldCurrent = pieces().CurFruit, oldNext = pieces().NextFruit;
    Engine::Ref<Game::Fruit> dropped = &Place(2, {0, -3.0f});
    ASSERT_EQ(LiveChildren(board->cupParent.Get()), std::vector<std::string>{"Cup"});
    EXPECT_TRUE(LiveChildren(board->backgroundParent.Get()).empty());

    Game::SkinLoader::ChangeSkin("Night", NightSkin());
    rt.RunFrames(1);

    EXPECT_EQ(LiveChildren(board->backgroundParent.Get()),
              std::vector<std::string>{"NightBackground"});
    EXPECT_EQ(LiveChildren(board->cupParent.Get()), std::vector<std::string>{"NightCup"});
    // The pieces of the old skin are gone; the dropper holds new ones in the new look.
    EXPECT_FALSE(oldCurrent);
    EXPECT_FALSE(oldNext);
    EXPECT_FALSE(dropped);
    EXPECT_TRUE(pieces().AllFruits.empty());
    ASSERT_TRUE(pieces().CurFruit && pieces().NextFruit);
    EXPECT_TRUE(WearsNightLook(*pieces().CurFruit));
    EXPECT_TRUE(WearsNightLook(*pieces().NextFruit));
    EXPECT_EQ(pieces().CurFruit->transform().parent(), board->throwFruitPos.Get());
    EXPECT_FALSE(pieces().NextFruit->gameObject().activeSelf());
}

TEST_F(SkinChangeTest, StartUpRefusesACatalogueWithoutTheRecordsSkin) {
    struct Case {
        const char* what;
        std::vector<Game::SingleSkinMetaModel> skins;
    };
    const Case cases[] = {
        {"no skin at all", {}},
        {"only another skin", {{"Night", "skin_night_des", nullptr, NightSkin(), false}}},
        {"the skin without its looks", {{"Pomvex", "skin_pomvex_des", nullptr, nullptr, false}}},
    };
    // Init must leave the current skin as it was when it throws, so the pointer is kept for
    // comparison after each case.
    const std::shared_ptr<Game::SkinAssetSO> before = Game::SkinLoader::CurSkinAssetSo;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto catalogue = MakeCatalogue();
        catalogue->SkinConfigSo->allSkins = c.skins;
        Game::SOCenter::Set(catalogue);
        try {
            Game::SkinLoader::Init();
            ADD_FAILURE() << "a skin was chosen";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find("\"Pomvex\""), std::string::npos) << e.what();
        }
        EXPECT_EQ(Game::SkinLoader::CurSkinAssetSo, before);
    }
}

} // namespace
