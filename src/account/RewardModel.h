/*
 * Describes a reward that can contain another reward, and converts such a chain to and from JSON
 * by recursion. Refer supplies what the nesting needs: an owning pointer with deep copies, so
 * RewardModel itself can be copied like a plain value.
 */
#pragma once
// Game::Models::RewardModel: one reward: its kind, quantity (1 unless the server says otherwise),
// pictures, and the reward it converts into, if any.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/json/Json.h"

namespace Game::Models {

struct RewardModel {
    enum class RewardType : int32_t { Booster = 1 };

    // Zero matches no named kind, so a reward whose type was not given is not taken for a Booster.
    RewardType RewardItemType = static_cast<RewardType>(0);
    int32_t Quantity = 1;
    std::optional<std::string> Cover;
    std::optional<std::string> SubCover;
    // Held through a pointer, as a record cannot hold itself; copies share nothing.
    struct Refer {
        std::unique_ptr<RewardModel> model;
        Refer() = default;
        Refer(const Refer& other)
            : model(other.model ? std::make_unique<RewardModel>(*other.model) : nullptr) {}
        Refer& operator=(const Refer& other) {
            // The copy is made before the old model is released, so assigning a Refer to itself
            // works.
            model = other.model ? std::make_unique<RewardModel>(*other.model) : nullptr;
            return *this;
        }
        Refer(Refer&&) noexcept = default;
        Refer& operator=(Refer&&) noexcept = default;
        explicit operator bool() const { return model != nullptr; }
        // Needs a held model; test the Refer with its bool conversion first.
        const RewardModel& operator*() const { return *model; }
        const RewardModel* operator->() const { return model.get(); }
    } ConvertRefer;
};

// Declared ahead of the field list, which converts ConvertRefer, and defined after it, because the
// bodies use RewardModel's own conversions.
void to_json(Engine::Json& json, const RewardModel::Refer& refer);
void from_json(const Engine::Json& json, RewardModel::Refer& refer);

POMVEX_JSON_FIELDS(RewardModel, (RewardItemType, "type"), (Quantity, "quantity"), (Cover, "cover"),
                   (SubCover, "sub_cover"), (ConvertRefer, "convert_refer", SkipNull))

inline void to_json(Engine::Json& json, const RewardModel::Refer& refer) {
    if (refer.model)
        to_json(json, *refer.model);
    else
        json = nullptr;
}
inline void from_json(const Engine::Json& json, RewardModel::Refer& refer) {
    if (json.is_null()) {
        refer.model.reset();
        return;
    }
    // Read into a fresh model first, so if the conversion throws, the Refer keeps what it held.
    auto model = std::make_unique<RewardModel>();
    from_json(json, *model);
    refer.model = std::move(model);
}

} // namespace Game::Models
