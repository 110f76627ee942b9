#pragma once
// CatalogueLoader: makes the game's data catalogue ("SOCenter") and the board layout ("GameWorld")
// from their JSON files under data/catalogue, resolving sprite and clip names through the asset
// service and turning the object descriptions (backgrounds, containers, piece bodies) into
// templates. Register() teaches the asset service these two kinds, so that SOCenter::Instance()
// finds its catalogue by key as the game expects. Main thread only.
#include <memory>
#include <string>

#include "engine/json/Json.h"
#include "src/game/BoardBuilder.h"
#include "src/game/SOCenter.h"

namespace Game {

class CatalogueLoader {
public:
    // Registers the "json" loaders for SOCenter and BoardLayout with the asset service.
    static void Register();
    // Throws std::runtime_error naming the field when the document does not describe a catalogue.
    static std::shared_ptr<SOCenter> ParseCatalogue(const Engine::Json& document);
    static std::shared_ptr<BoardLayout> ParseBoardLayout(const Engine::Json& document);
    // An object description ({"name", "localPosition", "spriteRenderer", "circleCollider2D",
    // "polygonCollider2D", "boxCollider2D", "children"}) as a template under key.
    static Engine::Template ObjectTemplate(const std::string& key, const Engine::Json& description);
};

} // namespace Game
