/*
 * Checks that board settings and the camera clip written as JSON arrive in the running engine.
 * Text is parsed into a BoardLayout, the fixture builds the board from it in SetUp, and the tests
 * then read physics, bodies, colliders and camera back. One fixture uses settings tuned away from
 * the defaults, the other the shipped content, whose expected values are read straight from the
 * same files. Derived fixtures must fill the layout in their constructor, because it is consumed
 * when SetUp runs.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "engine/assets/DataFolder.h"
#include "engine/audio/AudioAssets.h"
#include "engine/json/Json.h"
#include "engine/loop/Time.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteAssets.h"
#include "src/game/CatalogueLoader.h"

using namespace GameTest;

namespace {

// A syntax error becomes an exception carrying the parser's message, so a test stops there instead
// of comparing against an empty value.
Engine::Json Parse(const std::string& text) {
    Engine::JsonParseResult parsed = Engine::ParseJson(text);
    if (!parsed.Ok()) throw std::runtime_error(parsed.error);
    return parsed.value;
}

// Reads the file directly, without the catalogue loader, so that expected values do not pass
// through the code under test.
Engine::Json ReadContent(const std::string& file) {
    std::ifstream in(std::filesystem::path(POMVEX_SOURCE_DIR) / "data/catalogue" / file);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return Parse(text);
}

// Every setting away from the shipped value, so that a setting that is not carried shows.
const char* kTunedBoard = R"({
  "fruitBasePrefab": {"rigidbody2D": {"bodyType": "dynamic", "mass": 2.0, "gravityScale": 0.5,
      "linearDamping": 0.3, "angularDamping": 0.7, "fixedRotation": true,
      "continuousCollision": false}},
  "physics": {"gravity": [0.0, -20.0], "fixedDeltaTime": 0.01, "velocityIterations": 6,
      "positionIterations": 2, "friction": 0.25, "bounciness": 0.6, "restitutionThreshold": 2.0}
})";

class TunedBoardTest : public BoardFixture {
protected:
    // The test framework runs constructors before SetUp, which builds the board. Set any later,
    // the layout would have no effect on it.
    TunedBoardTest() { layout = *Game::CatalogueLoader::ParseBoardLayout(Parse(kTunedBoard)); }
};

TEST_F(TunedBoardTest, TheLayoutsPhysicsReachTheWorldThePiecesAndTheContainer) {
    // No piece exists yet: building the board alone has already put these values into the engine's
    // global settings.
    EXPECT_EQ(Engine::Physics2D::gravity().y, -20.0f);
    EXPECT_EQ(Engine::Time::fixedDeltaTime(), 0.01);
    EXPECT_EQ(Engine::Physics2D::velocityIterations(), 6);
    EXPECT_EQ(Engine::Physics2D::positionIterations(), 2);
    EXPECT_EQ(Engine::Physics2D::bounceThreshold(), 2.0f);

    Game::Fruit& piece = Place(3, {0, 0});
    Engine::Rigidbody2D& body = *piece.rigidbody2D;
    EXPECT_EQ(body.bodyType(), Engine::RigidbodyType2D::Dynamic);
    EXPECT_EQ(body.mass(), 1.0f) << "a piece always weighs 1, whatever its template says";
    EXPECT_EQ(body.gravityScale(), 0.5f);
    EXPECT_EQ(body.drag(), 0.3f);
    EXPECT_EQ(body.angularDrag(), 0.7f);
    EXPECT_TRUE(body.freezeRotation());
    EXPECT_EQ(body.collisionDetectionMode(), Engine::CollisionDetectionMode2D::Discrete);

    // Pieces and the container's walls and floor alike take the board's material.
    std::vector<Engine::Collider2D*> colliders{piece.collider2D.Get()};
    for (Engine::Collider2D* c :
         board->cupParent->GetComponentsInChildren<Engine::Collider2D>(true))
        colliders.push_back(c);
    // With only the piece's own collider in the list, the loop would pass without having looked at
    // the container.
    ASSERT_GT(colliders.size(), 1u);
    for (Engine::Collider2D* c : colliders) {
        SCOPED_TRACE(c->gameObject().name());
        EXPECT_EQ(c->material().friction, 0.25f);
        EXPECT_EQ(c->material().bounciness, 0.6f);
    }
}

// Bounciness is the ratio of rebound speed to landing speed: landing at 10 units per second should
// send the piece back up at about 6.
TEST_F(TunedBoardTest, APieceDroppedOnTheFloorReboundsAsLivelyAsTheBoardsBounciness) {
    Game::Fruit& piece = Place(2, {0, 0});
    float landing = 0, rebound = 0;
    // Runs until the piece has bounced and is falling again, which means the rebound's peak speed
    // has been seen, or until 3 s of game time have passed.
    while (Engine::Time::time() < 3 && !(rebound > 0 && piece.rigidbody2D->velocity().y < 0)) {
        rt.RunFrames(1, 0.01);
        float vy = piece.rigidbody2D->velocity().y;
        // The landing speed is the most negative velocity before the first upward movement; after
        // that it is frozen, so a second fall cannot alter it.
        if (rebound == 0) landing = std::min(landing, vy);
        if (landing < 0 && vy > 0) rebound = std::max(rebound, vy);
    }
    // The landing must be well above the restitution threshold of 2, since slower contacts do not
    // bounce and the ratio would mean nothing.
    ASSERT_LT(landing, -5.0f);
    EXPECT_NEAR(rebound / -landing, 0.6f, 0.05f);
}

TEST(BoardLayoutTest, MissingSettingsKeepTheShippedDefaultsAndAnUnknownBodyTypeIsAnError) {
    const Game::BoardLayout defaults;
    // The physics object is empty and the piece template is absent altogether; both cases have to
    // leave the defaults in place.
    const Game::BoardLayout parsed =
        *Game::CatalogueLoader::ParseBoardLayout(Parse(R"({"physics": {}})"));
    EXPECT_EQ(parsed.material.friction, defaults.material.friction);
    EXPECT_EQ(parsed.material.bounciness, defaults.material.bounciness);
    EXPECT_EQ(parsed.bounceThreshold, defaults.bounceThreshold);
    EXPECT_EQ(parsed.fixedDeltaTime, defaults.fixedDeltaTime);
    EXPECT_EQ(parsed.fruitBody.continuousCollision, defaults.fruitBody.continuousCollision);
    EXPECT_EQ(parsed.fruitBody.angularDamping, defaults.fruitBody.angularDamping);

    // Caught by hand because the message matters too: it has to name the offending body type so
    // that a content error can be found.
    try {
        Game::CatalogueLoader::ParseBoardLayout(
            Parse(R"({"fruitBasePrefab": {"rigidbody2D": {"bodyType": "floating"}}})"));
        FAIL() << "an unknown body type was accepted";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("floating"), std::string::npos) << e.what();
    }
}

TEST(AnimationClipTest, ClipsWithWhatTheCameraCannotPlayAreRefused) {
    // Each clip has one fault: a property that is not supported, an interpolation mode that is not
    // supported, and a length of zero.
    const char* bad[] = {
        R"({"name": "A", "length": 1, "curves": [{"property": "rotation.z", "keys": []}]})",
        R"({"name": "A", "length": 1, "interpolation": "step", "curves": []})",
        R"({"name": "A", "length": 0, "curves": []})",
    };
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        EXPECT_THROW(Game::CatalogueLoader::ParseAnimationClip(Parse(text)), std::runtime_error);
    }
}

// The board as the shipped content describes it.
class ShippedBoardTest : public BoardFixture {
protected:
    // The data folder and the loaders have to be in place before the layout is loaded, and the
    // layout before SetUp builds the board. Scores and skin still come from the fixture's own
    // catalogue, which SetUp installs afterwards.
    ShippedBoardTest() {
        Engine::DataFolder::Set(std::filesystem::path(POMVEX_SOURCE_DIR) / "data");
        Engine::RegisterSpriteAssets();
        Engine::RegisterAudioAssets();
        Game::CatalogueLoader::Register();
        layout = Game::CatalogueLoader::LoadBoardLayout();
    }
    // The data folder is a process-wide setting and would otherwise leak into the tests that
    // follow.
    ~ShippedBoardTest() override { Engine::DataFolder::Reset(); }
};

TEST_F(ShippedBoardTest, TheCatalogueSettingsOfTheBoardAreTheOnesInForce) {
    // Expected values come from the file itself, so retuning the content needs no change here;
    // only a setting that fails to arrive does.
    const Engine::Json physics = ReadContent("GameWorld.json")["physics"];
    const Engine::Json base = ReadContent("GameWorld.json")["fruitBasePrefab"]["rigidbody2D"];
    EXPECT_EQ(Engine::Physics2D::defaultMaterial().friction, physics["friction"].get<float>());
    EXPECT_EQ(Engine::Physics2D::defaultMaterial().bounciness, physics["bounciness"].get<float>());
    EXPECT_EQ(Engine::Physics2D::bounceThreshold(), physics["restitutionThreshold"].get<float>());
    EXPECT_EQ(Engine::Time::fixedDeltaTime(), physics["fixedDeltaTime"].get<double>());

    Engine::Rigidbody2D& body = *Place(0, {0, 0}).rigidbody2D;
    EXPECT_EQ(body.gravityScale(), base["gravityScale"].get<float>());
    EXPECT_EQ(body.angularDrag(), base["angularDamping"].get<float>());
    EXPECT_EQ(body.drag(), base["linearDamping"].get<float>());
    EXPECT_EQ(body.freezeRotation(), base["fixedRotation"].get<bool>());
    // Comparing two booleans covers both directions: continuous detection exactly when the file
    // asks for it.
    EXPECT_EQ(body.collisionDetectionMode() == Engine::CollisionDetectionMode2D::Continuous,
              base["continuousCollision"].get<bool>());
}

// Records the camera on each frame of the shake, then compares the recording with the clip's keys
// and with the points halfway between them.
TEST_F(ShippedBoardTest, TheCameraShakeFollowsTheKeysOfShakeAnim) {
    struct Sample {
        float time; // seconds into the clip
        Engine::Vec3 position;
        float size;
    };
    std::vector<Sample> samples;
    Engine::Animator& animator = *board->animator;
    Engine::Camera& camera = *board->mainCamera;
    const Engine::Json clip = ReadContent("ShakeAnim.json");
    const float length = clip["length"].get<float>();

    StartGame();
    board->ShakeFruit();
    const double dt = 0.005; // every key time and every midpoint between keys is a frame
    bool started = false;
    // The limit keeps a shake that never starts or never ends from hanging the test.
    while (Engine::Time::unscaledTime() < 5) {
        rt.RunFrames(1, dt);
        // Frames before the animation starts are skipped. The frame on which it stops is still
        // recorded before the loop ends, because it holds the last key.
        if (!animator.isPlaying() && !started) continue;
        started = true;
        samples.push_back({animator.normalizedTime() * length, camera.transform().localPosition(),
                           camera.orthographicSize()});
        if (!animator.isPlaying()) break;
    }
    ASSERT_FALSE(samples.empty()) << "the shake did not play \"ShakeAnim\"";
    EXPECT_EQ(samples.back().time, length) << "played to its end";

    auto valueAt = [&](const std::string& property, float time) -> float {
        // Frames are 5 ms apart and the tolerance is 1 ms, so at most one frame can match a given
        // time.
        auto it = std::find_if(samples.begin(), samples.end(),
                               [&](const Sample& s) { return std::fabs(s.time - time) < 1e-3f; });
        if (it == samples.end()) {
            ADD_FAILURE() << "no frame at " << time;
            // NAN compares false with everything, so the caller's check fails as well.
            return NAN;
        }
        if (property == "position.x") return it->position.x;
        if (property == "position.y") return it->position.y;
        return it->size;
    };
    for (const Engine::Json& curve : clip["curves"]) {
        const std::string property = curve["property"].get<std::string>();
        const Engine::Json& keys = curve["keys"];
        for (size_t i = 0; i < keys.size(); ++i) {
            float t = keys[i]["time"].get<float>(), v = keys[i]["value"].get<float>();
            SCOPED_TRACE(property + " at " + std::to_string(t));
            EXPECT_NEAR(valueAt(property, t), v, 2e-3f);
            if (i + 1 < keys.size()) {
                float t2 = keys[i + 1]["time"].get<float>(), v2 = keys[i + 1]["value"].get<float>();
                // Halfway between two keys a linear curve has their mean: keys of 0 and 4 give 2,
                // where a stepped curve would still show 0.
                EXPECT_NEAR(valueAt(property, (t + t2) / 2), (v + v2) / 2, 2e-3f) << "midway";
            }
        }
    }
    EXPECT_EQ(camera.transform().localPosition().z, -10.0f) << "the clip moves only x and y";

    // Once the shake is over, the flag is cleared and the camera is back at its resting size and
    // centre, so repeated shakes cannot make it drift.
    rt.RunFor(3.5, dt);
    EXPECT_FALSE(board->isShakingNow());
    EXPECT_EQ(camera.orthographicSize(), 5.0f);
    EXPECT_NEAR(camera.transform().localPosition().x, 0.0f, 1e-6f);
    EXPECT_NEAR(camera.transform().localPosition().y, 0.0f, 1e-6f);
}

} // namespace
