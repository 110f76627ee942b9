/*
 * Stores frame-by-frame animations and builds them from JSON. FromJson checks each entry, resolves
 * its frame names through the atlas and hands the animation to AddAnimation, which orders the
 * events and keeps names unique. The first bad entry ends the reading with null, so a partly
 * filled object is never returned.
 */
#include "engine/render/SkeletonData.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/json/JsonDocument.h"

namespace Engine {

void SkeletonData::AddAnimation(Animation animation) {
    // Stable, so events at the same time keep the order they were given in.
    std::stable_sort(animation.events.begin(), animation.events.end(),
                     [](const EventKey& a, const EventKey& b) { return a.time < b.time; });
    for (auto& existing : animations_)
        if (existing.name == animation.name) {
            // Replaced in its old slot, so a pointer from FindAnimation now shows the new content.
            existing = std::move(animation);
            return;
        }
    // Growing the vector may move the animations and leave earlier FindAnimation pointers
    // dangling.
    animations_.push_back(std::move(animation));
}

const SkeletonData::Animation* SkeletonData::FindAnimation(std::string_view name) const {
    for (const auto& a : animations_)
        if (a.name == name) return &a;
    return nullptr;
}

std::shared_ptr<SkeletonData> SkeletonData::FromJson(std::string_view json,
                                                     const SpriteAtlas& atlas, std::string* error) {
    auto fail = [&](const std::string& why) -> std::shared_ptr<SkeletonData> {
        if (error) *error = why;
        return nullptr;
    };
    auto parsed = ParseJsonAs<nlohmann::json>(json);
    nlohmann::json& doc = parsed.value;
    // The order of the tests matters: the value is looked into only once parsing has succeeded and
    // it is known to be an object.
    if (!parsed || !doc.is_object() || !doc.contains("animations") ||
        !doc["animations"].is_array())
        return fail("skeleton data: expected an object with an \"animations\" array");
    auto data = std::make_shared<SkeletonData>();
    for (const auto& entry : doc["animations"]) {
        if (!entry.is_object() || !entry.contains("name") || !entry["name"].is_string() ||
            !entry.contains("frames") || !entry["frames"].is_array())
            return fail("skeleton data: every animation needs a name and a frames array");
        Animation animation;
        animation.name = entry["name"].get<std::string>();
        if (entry.contains("fps")) {
            // The type is tested before the conversion, which would throw on a string. Without an
            // fps entry the default of 12 stays.
            if (!entry["fps"].is_number() || entry["fps"].get<float>() <= 0)
                return fail("skeleton data: animation " + animation.name +
                            " has a non-positive fps");
            animation.fps = entry["fps"].get<float>();
        }
        for (const auto& frame : entry["frames"]) {
            // A frame that is not a string becomes a null sprite and fails like an unknown name.
            auto sprite = frame.is_string() ? atlas.GetSprite(frame.get<std::string>()) : nullptr;
            if (!sprite)
                return fail("skeleton data: animation " + animation.name +
                            " names a frame the atlas lacks");
            animation.frames.push_back(std::move(sprite));
        }
        if (entry.contains("events")) {
            for (const auto& e : entry["events"]) {
                if (!e.is_object() || !e.contains("name") || !e["name"].is_string() ||
                    !e.contains("time") || !e["time"].is_number())
                    return fail("skeleton data: an event of " + animation.name +
                                " needs a name and a time");
                animation.events.push_back({e["name"].get<std::string>(), e["time"].get<float>()});
            }
        }
        // Events may come in any order in the text, and a later animation of the same name
        // replaces the earlier one.
        data->AddAnimation(std::move(animation));
    }
    return data;
}

} // namespace Engine
