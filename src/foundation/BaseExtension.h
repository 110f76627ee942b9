#pragma once
// Pelk::Utility::BaseExtension: the small shared helpers every subsystem calls: the description text
// of enumeration members, null and empty tests, list and map helpers, text helpers and the value
// conversions of the position and value scales. Main thread only (Shuffle draws from one shared
// generator).
//
// A "null list" or "null map" is a null pointer: the helpers that take one by pointer do nothing then.
#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/core/Ref.h"
#include "src/foundation/EnumMember.h"

namespace Engine {
class RectTransform;
class Text;
class Transform;
} // namespace Engine

namespace Pelk::Utility {

class BaseExtension {
public:
    // The description text that the enumeration declares on the member, else the member's name.
    // A value that is not a declared member is a caller error (std::invalid_argument).
    template <DescribedEnum E> static std::string ToDescription(E val) {
        for (const EnumMember<E>& member : EnumMembers(val)) {
            if (member.value != val) continue;
            return member.description ? member.description : member.name;
        }
        throw std::invalid_argument(
            "ToDescription: " + std::to_string(static_cast<long long>(val)) +
            " is not a declared member of its enumeration");
    }

    // Text tests: a null text is an empty optional or a null pointer.
    static bool IsNullOrEmpty(const char* text) { return !text || !*text; }
    static bool IsNullOrEmpty(std::string_view text) { return text.empty(); }
    static bool IsNullOrEmpty(const std::string& text) { return text.empty(); }
    static bool IsNullOrEmpty(const std::optional<std::string>& text) {
        return !text || text->empty();
    }
    template <class T> static bool IsNotNullOrEmpty(const T& text) { return !IsNullOrEmpty(text); }
    static bool IsNotNullOrEmpty(const char* text) { return !IsNullOrEmpty(text); }

    // Plain reference tests: a destroyed scene object that is still referenced is not null here.
    template <class T> static bool IsNull(const T* t) { return t == nullptr; }
    template <class T> static bool IsNull(const std::shared_ptr<T>& t) { return t == nullptr; }
    template <class T> static bool IsNull(const std::optional<T>& t) { return !t.has_value(); }
    template <class T> static bool IsNull(const Engine::Ref<T>& t) { return t.Raw() == nullptr; }
    template <class T> static bool IsNotNull(const T& t) { return !IsNull(t); }

    // Sequence tests (a map is a sequence of pairs).
    template <class Sequence> static bool IsNullOrEmpty(const Sequence* sequence) {
        return !sequence || std::begin(*sequence) == std::end(*sequence);
    }
    template <class Sequence> static bool IsNotNullOrEmpty(const Sequence* sequence) {
        return !IsNullOrEmpty(sequence);
    }
    template <class T> static bool IsNullOrEmpty(const std::vector<T>& sequence) {
        return sequence.empty();
    }
    template <class T> static bool IsNotNullOrEmpty(const std::vector<T>& sequence) {
        return !sequence.empty();
    }

    // Removes the first element equal to obj, when there is one.
    template <class T, class U> static void TryRemove(std::vector<T>* list, const U& obj) {
        if (!list) return;
        auto found = std::find(list->begin(), list->end(), obj);
        if (found != list->end()) list->erase(found);
    }
    template <class T, class U>
    static void TryAddIfNotContains(std::vector<T>* list, const U& obj) {
        if (!list) return;
        if (std::find(list->begin(), list->end(), obj) == list->end()) list->push_back(obj);
    }
    template <class T, class U> static void TryAdd(std::vector<T>* list, U&& obj) {
        if (list) list->push_back(std::forward<U>(obj));
    }
    // Removes every null element, keeping the order of the rest.
    template <class T> static void RemoveAllNull(std::vector<T>* list) {
        if (!list) return;
        list->erase(
            std::remove_if(list->begin(), list->end(), [](const T& t) { return IsNull(t); }),
            list->end());
    }

    // Fisher-Yates in place, drawing from the shared generator `random`.
    template <class T> static void Shuffle(std::vector<T>* list) {
        if (!list || list->empty()) return;
        for (std::size_t i = list->size() - 1;; --i) {
            std::uniform_int_distribution<std::size_t> pick(0, i);
            std::swap((*list)[i], (*list)[pick(random())]);
            if (i == 0) break;
        }
    }
    // A shuffled copy drawn with the engine's random generator (which tests can seed); the list is unchanged.
    template <class T> static std::vector<T> Shuffled(const std::vector<T>& list) {
        std::vector<T> copy = list;
        std::vector<T> result;
        result.reserve(copy.size());
        while (!copy.empty()) {
            int index = Engine::Random::Range(0, static_cast<int>(copy.size()));
            result.push_back(std::move(copy[static_cast<std::size_t>(index)]));
            copy.erase(copy.begin() + index);
        }
        return result;
    }

    // Adds n to the key's entry, making it n when absent.
    template <class K> static void AddValue(std::map<K, int32_t>* map, const K& key, int32_t n) {
        if (map) (*map)[key] += n;
    }
    template <class K>
    static void AddValue(std::unordered_map<K, int32_t>* map, const K& key, int32_t n) {
        if (map) (*map)[key] += n;
    }
    static void AddValue(std::map<std::string, int64_t>& map, const std::string& key, int64_t n) {
        map[key] += n;
    }
    static void AddValue(std::map<std::string, double>& map, const std::string& key, double n) {
        map[key] += n;
    }
    // Appends item to the key's list, making a one-element list when absent.
    template <class Map, class K, class V>
    static void AddValueForValueList(Map* map, const K& key, V&& item) {
        if (map) (*map)[key].push_back(std::forward<V>(item));
    }

    // str without one trailing trimStr, when trimStr is shorter than str and ends it.
    static std::string TrimEndStr(const std::string& str, const std::string& trimStr);
    // True for an empty text; otherwise whether the app's version is at least comparedVersion, both read
    // as dotted numbers of two to four parts (std::invalid_argument for a text that is not one).
    static bool IsAboveComparedVersion(const std::string& comparedVersion);
    // Compares two dotted versions part by part (a missing part counts as absent, below 0): -1, 0 or 1.
    static int CompareVersions(const std::string& left, const std::string& right);

    // The value and position scales of BaseUtilities (network units).
    static int32_t ToUDPIntValue(float normalFloatValue);
    static float ToNormalValue(int32_t udpIntValue);
    static int32_t ToPositionUDPIntValue(float normalFloatValue);
    static float ToPositionNormalValue(int32_t udpIntValue);

    // Scene helpers. The given coordinates replace the world (or local) position's, the others stay.
    static void ChangeTransformPosition(Engine::Transform& transform,
                                        std::optional<float> x = std::nullopt,
                                        std::optional<float> y = std::nullopt,
                                        std::optional<float> z = std::nullopt);
    static void ChangeTransformLocalPosition(Engine::Transform& transform,
                                             std::optional<float> x = std::nullopt,
                                             std::optional<float> y = std::nullopt,
                                             std::optional<float> z = std::nullopt);
    static void ChangeTransformDeltaPosition(Engine::Transform& transform, float deltaX = 0,
                                             float deltaY = 0, float deltaZ = 0);
    // Sets the layer of the object and of all its descendants (inactive ones too), each child's
    // subtree before the object itself.
    static void ChangeLayer(Engine::Transform& transform, int layer);
    // Size = startValue + t x (endValue - startValue) per axis, t clamped to 0..1.
    static void SetRectSize(Engine::RectTransform& rectTransform, float t, Engine::Vec2 startValue,
                            Engine::Vec2 endValue);

    // Switches a live text to the current language's font asset. A text with a material keeps the
    // material's style (its name after the font's name and one separator: "Title Outline" on the font
    // "Title" is "Outline") and takes the language's material of that style; one without takes the
    // language's default material. No material found leaves the material as it was; no font asset,
    // the font.
    static void AdjustLocalizableFont(const Engine::Ref<Engine::Text>& text);

    // The generator of Shuffle, made on first use and seeded from the clock.
    static std::mt19937& random();
};

} // namespace Pelk::Utility
