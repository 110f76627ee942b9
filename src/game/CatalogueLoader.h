#pragma once
// CatalogueLoader: makes the game's data catalogue ("SOCenter"), the board layout ("GameWorld") and
// the camera shake clip ("ShakeAnim") from their JSON files under data/catalogue, resolving sprite
// and clip names through the asset service and turning the object descriptions (backgrounds,
// containers, piece bodies) into templates. Register() teaches the asset service these kinds, so
// that SOCenter::Instance() finds its catalogue by key as the game expects. Main thread only.
#include <memory>
#include <string>

#include "engine/json/Json.h"
#include "src/game/AnimationClip.h"
#include "src/game/BoardBuilder.h"
#include "src/game/SOCenter.h"

namespace Game {

class CatalogueLoader {
public:
    // Registers the "json" loaders for SOCenter, BoardLayout and AnimationClip with the asset service.
    static void Register();
    // Throws std::runtime_error naming the field when the document does not describe a catalogue.
    static std::shared_ptr<SOCenter> ParseCatalogue(const Engine::Json& document);
    // Missing settings keep BoardLayout's defaults; an unknown body type throws std::runtime_error.
    static std::shared_ptr<BoardLayout> ParseBoardLayout(const Engine::Json& document);
    // Throws std::runtime_error naming the field for an unknown property or interpolation.
    static std::shared_ptr<AnimationClip> ParseAnimationClip(const Engine::Json& document);
    // The board as the content describes it: "GameWorld" with the clip "ShakeAnim", each when the
    // asset service has it (the built-in defaults otherwise).
    static BoardLayout LoadBoardLayout();
    // An object description ({"name", "localPosition", "spriteRenderer", "circleCollider2D",
    // "polygonCollider2D", "boxCollider2D", "children"}) as a template under key.
    static Engine::Template ObjectTemplate(const std::string& key, const Engine::Json& description);
};

} // namespace Game
