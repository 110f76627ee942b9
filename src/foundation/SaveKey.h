#pragma once
// Game::Save::SaveKey<T>: one preference key bound to one document model T, stored as the model's
// compact JSON text (JsonExtension). Owners keep theirs in a static field and load the document once.
// Main thread only (the preference store is).
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "engine/storage/PlayerPrefs.h"
#include "src/foundation/JsonExtension.h"

namespace Game::Save {

template <class T> class SaveKey {
public:
    SaveKey(std::string key) : key(std::move(key)) {}

    operator const std::string&() const { return key; }
    operator std::string_view() const { return key; }
    const std::string& ToString() const { return key; }

    // The stored model, or defaultValue when nothing usable is stored: no entry, an empty text, the
    // literal null, a text that is not JSON or a member of the wrong type all give the whole default,
    // never a part of it. Throws std::invalid_argument for an empty key before anything is read.
    T Load(T defaultValue) const {
        if (key.empty()) throw std::invalid_argument("Key为null或空");
        try {
            std::optional<std::string> text;
            if (Engine::PlayerPrefs::HasKey(key)) text = Engine::PlayerPrefs::GetString(key);
            if (std::optional<T> model = JsonExtension::Deserialize<T>(text))
                return std::move(*model);
        } catch (const std::exception&) {
            // Any unreadable document falls back to the default as a whole.
        }
        return defaultValue;
    }

    // Writes the model's text under the key; an empty key writes nothing.
    void Save(const T& model) const {
        if (key.empty()) return;
        Engine::PlayerPrefs::SetString(key, JsonExtension::Serialize(model));
    }
    // A null model writes nothing: the stored text stays as it was.
    void Save(const T* model) const {
        if (model) Save(*model);
    }

    void DeleteKey() const { Engine::PlayerPrefs::DeleteKey(key); }
    bool HasSavedData() const { return Engine::PlayerPrefs::HasKey(key); }

    std::string key;
};

} // namespace Game::Save
