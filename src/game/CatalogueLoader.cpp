/*
 * Turns JSON documents into the game's catalogue, board layout and camera clip. The loaders
 * installed by Register() read a file through ReadDocument and hand the parsed tree to the
 * matching Parse method, which fills a fresh object. Small readers decide how missing input is
 * treated: the Read functions keep a fallback, OptionalAsset yields null and Member throws. Object
 * descriptions are not built while parsing; ObjectTemplate wraps them, and BuildObject runs when
 * the template is instantiated. Register() has to run before these types are requested from the
 * asset service, which LoadBoardLayout does for two of them.
 */
#include "src/game/CatalogueLoader.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "engine/assets/Addressables.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"

namespace Game {

namespace {

using Engine::Json;

Json ReadDocument(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    std::stringstream text;
    text << in.rdbuf();
    Engine::JsonParseResult parsed = Engine::ParseJson(text.str());
    if (!parsed.Ok()) throw std::runtime_error(path.string() + ": " + parsed.error);
    return parsed.value;
}

// Anything but an array starting with two numbers gives the whole fallback, so [3] never yields a
// half-read vector. Further elements are ignored: [1, 2, 9] reads as (1, 2).
Engine::Vec2 ReadVec2(const Json& j, Engine::Vec2 fallback = {}) {
    if (!j.is_array() || j.size() < 2 || !j[0].is_number() || !j[1].is_number()) return fallback;
    return {j[0].get<float>(), j[1].get<float>()};
}

float ReadFloat(const Json& j, const char* name, float fallback) {
    auto it = j.find(name);
    return it != j.end() && it->is_number() ? it->get<float>() : fallback;
}

bool ReadBool(const Json& j, const char* name, bool fallback) {
    auto it = j.find(name);
    return it != j.end() && it->is_boolean() ? it->get<bool>() : fallback;
}

// Accepts integers alone; a number stored as floating point, such as 8.5, keeps the fallback
// rather than being cut to 8.
int ReadInt(const Json& j, const char* name, int fallback) {
    auto it = j.find(name);
    return it != j.end() && it->is_number_integer() ? it->get<int>() : fallback;
}

// The result refers into j and stays valid only as long as that document does, so j must not be a
// temporary. The where text names the enclosing object in the error.
const Json& Member(const Json& j, const char* name, const std::string& where) {
    auto it = j.find(name);
    if (it == j.end()) throw std::runtime_error("catalogue: " + where + " lacks \"" + name + "\"");
    return *it;
}

// Callers pass a null Json for an absent field, so a missing name, a non-string and an empty name
// all give null without asking the asset service.
template <class T> std::shared_ptr<T> OptionalAsset(const Json& j) {
    if (!j.is_string() || j.get<std::string>().empty()) return nullptr;
    return Engine::Addressables::LoadAsset<T>(j.get<std::string>());
}

FruitLevel LevelFromName(const std::string& name) {
    // "Level1" .. "Level11"
    if (name.rfind("Level", 0) != 0)
        throw std::runtime_error("catalogue: unknown level \"" + name + "\"");
    // The text after the five-letter prefix is a one-based number: "Level4" gives 4 and so
    // FromIndex(3). The range check comes before the subtraction, so "Level0" is refused rather
    // than turned into index -1.
    int n = std::stoi(name.substr(5));
    if (n < 1 || n > kFruitLevelCount)
        throw std::runtime_error("catalogue: unknown level \"" + name + "\"");
    return FromIndex(n - 1);
}

// The body arrives as a copy of the current settings and each field falls back to its own value,
// so {"mass": 2} changes the mass and leaves the rest. An unrecognised body type throws instead of
// falling back.
FruitBodySettings ReadFruitBody(const Json& j, FruitBodySettings body) {
    if (auto it = j.find("bodyType"); it != j.end()) {
        const std::string type = it->is_string() ? it->get<std::string>() : it->dump();
        if (type == "dynamic")
            body.bodyType = Engine::RigidbodyType2D::Dynamic;
        else if (type == "kinematic")
            body.bodyType = Engine::RigidbodyType2D::Kinematic;
        else if (type == "static")
            body.bodyType = Engine::RigidbodyType2D::Static;
        else
            throw std::runtime_error("board layout: unknown rigidbody2D bodyType \"" + type + "\"");
    }
    body.mass = ReadFloat(j, "mass", body.mass);
    body.gravityScale = ReadFloat(j, "gravityScale", body.gravityScale);
    body.linearDamping = ReadFloat(j, "linearDamping", body.linearDamping);
    body.angularDamping = ReadFloat(j, "angularDamping", body.angularDamping);
    body.fixedRotation = ReadBool(j, "fixedRotation", body.fixedRotation);
    body.continuousCollision = ReadBool(j, "continuousCollision", body.continuousCollision);
    return body;
}

// Matching is exact, case included, and an unknown name throws, so a misspelt curve is reported
// when the clip is parsed.
AnimationClip::Property PropertyFromName(const std::string& name) {
    using P = AnimationClip::Property;
    if (name == "position.x") return P::PositionX;
    if (name == "position.y") return P::PositionY;
    if (name == "position.z") return P::PositionZ;
    if (name == "orthographicSize") return P::OrthographicSize;
    throw std::runtime_error("animation clip: unknown property \"" + name + "\"");
}

// Builds one described object (and its children) under parent.
Engine::GameObject& BuildObject(const Json& d, Engine::Transform* parent) {
    std::string name = d.value("name", std::string("Object"));
    Engine::GameObject& go = Engine::GameObject::Create(name, parent);
    Engine::Vec2 local = ReadVec2(d.value("localPosition", Json::array()));
    go.transform().SetLocalPosition({local.x, local.y, 0});
    if (auto it = d.find("spriteRenderer"); it != d.end()) {
        auto& renderer = go.AddComponent<Engine::SpriteRenderer>();
        auto sprite = OptionalAsset<Engine::Sprite>(it->value("sprite", Json()));
        renderer.SetSprite(sprite);
        renderer.SetSortingOrder(it->value("sortingOrder", 0));
        // The drawn size in world units: the sprite is scaled on a child so that colliders keep their size.
        Engine::Vec2 size = ReadVec2(it->value("size", Json::array()));
        // The size counts only with a loaded sprite and positive numbers on both axes; otherwise
        // the sprite keeps its natural size. The check on the natural size keeps the division
        // below from meeting zero.
        if (sprite && size.x > 0 && size.y > 0) {
            Engine::Vec2 natural = sprite->size();
            if (natural.x > 0 && natural.y > 0 &&
                (std::fabs(natural.x - size.x) > 1e-3f || std::fabs(natural.y - size.y) > 1e-3f)) {
                // The renderer on the object itself gives way to one on a scaled child, or the
                // sprite would be drawn at both sizes. The renderer reference must not be used
                // from here on, so sprite and sorting order are set again on the child.
                Engine::Destroy(&renderer);
                Engine::GameObject& art = Engine::GameObject::Create(name + "Art", &go.transform());
                // A sprite of 2 by 4 units with a wanted size of 1 by 1 gets the scale (0.5,
                // 0.25).
                art.transform().SetLocalScale({size.x / natural.x, size.y / natural.y, 1});
                auto& scaled = art.AddComponent<Engine::SpriteRenderer>();
                scaled.SetSprite(sprite);
                scaled.SetSortingOrder(it->value("sortingOrder", 0));
            }
        }
    }
    if (auto it = d.find("circleCollider2D"); it != d.end()) {
        auto& c = go.AddComponent<Engine::CircleCollider2D>();
        c.SetRadius(ReadFloat(*it, "radius", 0.5f));
        c.SetOffset(ReadVec2(it->value("offset", Json::array())));
    }
    if (auto it = d.find("boxCollider2D"); it != d.end()) {
        auto& c = go.AddComponent<Engine::BoxCollider2D>();
        c.SetSize(ReadVec2(it->value("size", Json::array()), {1, 1}));
        c.SetOffset(ReadVec2(it->value("offset", Json::array())));
    }
    if (auto it = d.find("polygonCollider2D"); it != d.end()) {
        auto& c = go.AddComponent<Engine::PolygonCollider2D>();
        std::vector<Engine::Vec2> points;
        for (auto& p : it->value("points", Json::array())) points.push_back(ReadVec2(p));
        c.SetPoints(std::move(points));
    }
    // Children are parented to the object itself, not to the scaled art object, so the drawn-size
    // scale does not reach them.
    for (auto& child : d.value("children", Json::array())) BuildObject(child, &go.transform());
    return go;
}

} // namespace

// The closure holds its own copy of the description, so the template can be instantiated after the
// parsed document is gone, and each call builds a separate object.
Engine::Template CatalogueLoader::ObjectTemplate(const std::string& key, const Json& description) {
    return Engine::Template{key, [description](Engine::Transform* parent) -> Engine::GameObject& {
                                return BuildObject(description, parent);
                            }};
}

std::shared_ptr<SOCenter> CatalogueLoader::ParseCatalogue(const Json& doc) {
    auto catalogue = std::make_shared<SOCenter>();
    catalogue->PrefabSO_ = std::make_shared<PrefabSO>();

    catalogue->GameConfigSo = std::make_shared<GameConfigSO>();
    const Json& configs =
        Member(Member(doc, "GameConfigSo", "the catalogue"), "FruitConfigs", "GameConfigSo");
    for (auto& [name, value] : configs.items()) {
        SingleFruitConfig c;
        c.mergeScore = value.value("mergeScore", 0);
        c.mergeScale = ReadFloat(value, "mergeScale", 1);
        c.rotationZ = ReadFloat(value, "rotationZ", 0);
        catalogue->GameConfigSo->FruitConfigs[LevelFromName(name)] = c;
    }

    catalogue->SkinConfigSo = std::make_shared<SkinConfigSO>();
    for (auto& s :
         Member(Member(doc, "SkinConfigSo", "the catalogue"), "allSkins", "SkinConfigSo")) {
        SingleSkinMetaModel meta;
        // The id is read first because later error texts and the template keys are built from it:
        // a skin "a" yields "a/Cup" and "a/Level3".
        meta.skinId = Member(s, "skinId", "a skin").get<std::string>();
        meta.desKey = s.value("desKey", std::string());
        meta.icon = OptionalAsset<Engine::Sprite>(s.value("icon", Json()));
        meta.isWqNotEnable = s.value("isWqNotEnable", false);
        const Json& a = Member(s, "skinAsset", "skin " + meta.skinId);
        auto asset = std::make_shared<SkinAssetSO>();
        // Background and container are optional and leave their templates default-constructed when
        // absent, while "Fruits" and each level's "prefab" are required and throw.
        if (auto it = a.find("backgroundPrefab"); it != a.end())
            asset->backgroundPrefab = ObjectTemplate(meta.skinId + "/Background", *it);
        if (auto it = a.find("cupPrefab"); it != a.end())
            asset->cupPrefab = ObjectTemplate(meta.skinId + "/Cup", *it);
        for (auto& [levelName, look] : Member(a, "Fruits", "skin " + meta.skinId).items()) {
            SingleFruitAssetModel model;
            model.sprite = OptionalAsset<Engine::Sprite>(look.value("sprite", Json()));
            model.prefab =
                ObjectTemplate(meta.skinId + "/" + levelName, Member(look, "prefab", levelName));
            model.mergeAudioClip =
                OptionalAsset<Engine::AudioClip>(look.value("mergeAudioClip", Json()));
            asset->Fruits[LevelFromName(levelName)] = std::move(model);
        }
        asset->wheelOfEvolutionSprite =
            OptionalAsset<Engine::Sprite>(a.value("wheelOfEvolutionSprite", Json()));
        asset->bgm = OptionalAsset<Engine::AudioClip>(a.value("bgm", Json()));
        if (auto it = a.find("colorScheme"); it != a.end() && it->is_object())
            for (auto& [k, v] : it->items())
                if (v.is_string())
                    asset->colorScheme[k] = Engine::Color::FromHex(v.get<std::string>().c_str());
        meta.skinAsset = asset;
        catalogue->SkinConfigSo->allSkins.push_back(std::move(meta));
    }
    return catalogue;
}

std::shared_ptr<BoardLayout> CatalogueLoader::ParseBoardLayout(const Json& doc) {
    auto layout = std::make_shared<BoardLayout>();
    const Json empty = Json::object();
    // The explicit reference return type matters: a copy per call would make the find and end
    // iterators compared below belong to different objects. An absent section gives the same empty
    // object each time, so lookups in it find nothing.
    auto section = [&](const char* name) -> const Json& {
        auto it = doc.find(name);
        return it != doc.end() ? *it : empty;
    };
    layout->cameraOrthographicSize =
        ReadFloat(section("mainCamera"), "orthographicSize", layout->cameraOrthographicSize);
    // Just the y is used, and the current default goes in as the fallback: [1, 3] gives 3, while a
    // malformed position leaves pitcherY alone.
    if (auto p = section("pitcherTrans").find("position"); p != section("pitcherTrans").end())
        layout->pitcherY = ReadVec2(*p, {0, layout->pitcherY}).y;
    if (auto p = section("throwFruitPos").find("localPosition");
        p != section("throwFruitPos").end())
        layout->throwOffsetY = ReadVec2(*p, {0, layout->throwOffsetY}).y;
    const Json& physics = section("physics");
    if (auto g = physics.find("gravity"); g != physics.end())
        layout->gravityY = ReadVec2(*g, {0, layout->gravityY}).y;
    // Zero or a negative step is ignored and the default of 0.02 stays, since a physics step has
    // to advance time.
    if (auto dt = physics.find("fixedDeltaTime");
        dt != physics.end() && dt->is_number() && dt->get<double>() > 0)
        layout->fixedDeltaTime = dt->get<double>();
    layout->velocityIterations = ReadInt(physics, "velocityIterations", layout->velocityIterations);
    layout->positionIterations = ReadInt(physics, "positionIterations", layout->positionIterations);
    layout->material.friction = ReadFloat(physics, "friction", layout->material.friction);
    layout->material.bounciness = ReadFloat(physics, "bounciness", layout->material.bounciness);
    layout->bounceThreshold = ReadFloat(physics, "restitutionThreshold", layout->bounceThreshold);
    if (auto base = section("fruitBasePrefab").find("rigidbody2D");
        base != section("fruitBasePrefab").end())
        layout->fruitBody = ReadFruitBody(*base, layout->fruitBody);
    auto spriteOf = [&](const Json& s) -> std::shared_ptr<Engine::Sprite> {
        auto r = s.find("spriteRenderer");
        return r == s.end() ? nullptr : OptionalAsset<Engine::Sprite>(r->value("sprite", Json()));
    };
    if (auto d = section("pitcherTrans").find("dropperSprite");
        d != section("pitcherTrans").end()) {
        layout->dropperSprite = spriteOf(*d);
        layout->dropperOffsetY = ReadVec2(d->value("localPosition", Json::array())).y;
    }
    layout->guideLineSprite = spriteOf(section("lineSpriteRenderer"));
    layout->dangerLineSprite = spriteOf(section("dangerLine"));
    return layout;
}

std::shared_ptr<AnimationClip> CatalogueLoader::ParseAnimationClip(const Json& doc) {
    auto clip = std::make_shared<AnimationClip>();
    clip->name = doc.value("name", std::string());
    clip->length = ReadFloat(doc, "length", clip->length);
    // The negated test refuses a NaN length as well as zero and negative ones.
    if (!(clip->length > 0))
        throw std::runtime_error("animation clip " + clip->name + ": \"length\" must be positive");
    clip->loop = ReadBool(doc, "loop", clip->loop);
    if (std::string mode = doc.value("interpolation", std::string("linear")); mode != "linear")
        throw std::runtime_error("animation clip " + clip->name + ": unknown interpolation \"" +
                                 mode + "\"");
    for (const Json& c : doc.value("curves", Json::array())) {
        AnimationClip::Curve curve;
        curve.property = PropertyFromName(Member(c, "property", "a curve").get<std::string>());
        for (const Json& k : Member(c, "keys", "a curve"))
            curve.keys.push_back({ReadFloat(k, "time", 0), ReadFloat(k, "value", 0)});
        // Puts the keys in rising time whatever the file's order. The stable sort leaves keys of
        // equal time in document order, so times 1, 0, 1 become 0, 1, 1 with the two at 1
        // unswapped.
        std::stable_sort(curve.keys.begin(), curve.keys.end(),
                         [](const auto& a, const auto& b) { return a.time < b.time; });
        clip->curves.push_back(std::move(curve));
    }
    return clip;
}

BoardLayout CatalogueLoader::LoadBoardLayout() {
    BoardLayout layout;
    // The asset is copied into a local, so setting shakeAnim below changes this result and not the
    // loaded layout asset.
    if (Engine::Addressables::HasKey("GameWorld"))
        layout = *Engine::Addressables::LoadAsset<BoardLayout>("GameWorld");
    if (Engine::Addressables::HasKey("ShakeAnim"))
        layout.shakeAnim = Engine::Addressables::LoadAsset<AnimationClip>("ShakeAnim");
    return layout;
}

// No file is read here: each lambda runs when an asset of its type is loaded, and exceptions from
// reading or parsing pass through it to the asset service.
void CatalogueLoader::Register() {
    Engine::Addressables::RegisterLoader<SOCenter>("json", [](const Engine::AssetLocation& at) {
        return ParseCatalogue(ReadDocument(at.path));
    });
    Engine::Addressables::RegisterLoader<BoardLayout>("json", [](const Engine::AssetLocation& at) {
        return ParseBoardLayout(ReadDocument(at.path));
    });
    Engine::Addressables::RegisterLoader<AnimationClip>(
        "json",
        [](const Engine::AssetLocation& at) { return ParseAnimationClip(ReadDocument(at.path)); });
}

} // namespace Game
