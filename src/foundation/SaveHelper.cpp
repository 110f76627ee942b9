#include "src/foundation/SaveHelper.h"

#include <exception>

#include "src/foundation/ExceptionHelper.h"

namespace Game::Helper {

namespace {
// Made on first use, so that owners may register from their static initialisers in any order.
std::array<std::function<void()>, SaveHelper::Order.size()>& steps() {
    static std::array<std::function<void()>, SaveHelper::Order.size()> table;
    return table;
}
} // namespace

void SaveHelper::Save() {
    for (Step step : Order) {
        const std::function<void()> save = steps()[static_cast<int>(step)];
        if (!save) continue;
        try {
            save();
        } catch (...) {
            Pelk::Global::ExceptionHelper::Handle(std::current_exception());
        }
    }
}

std::function<void()> SaveHelper::SetStep(Step step, std::function<void()> save) {
    std::function<void()> previous = std::move(steps()[static_cast<int>(step)]);
    steps()[static_cast<int>(step)] = std::move(save);
    return previous;
}

} // namespace Game::Helper
