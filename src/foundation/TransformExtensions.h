#pragma once
// Scene-object helpers of the foundation. Main thread only.
//
// TransformExtensions (no namespace): FindDeep, the first descendant of that name, depth first, each
// child tested before its subtree.
//
// Pelk::Utility::TransformExtensions and ComponentExtensions: UseField and UseFunction run a getter or
// an action on an object only while it is alive; otherwise they give nothing.
#include <functional>
#include <optional>
#include <string_view>
#include <type_traits>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

class TransformExtensions {
public:
    static Engine::Transform* FindDeep(const Engine::Transform* parent, std::string_view name);
};

namespace Pelk::Utility {

namespace detail {
template <class Target, class Getter>
auto UseField(const Engine::Ref<Target>& target, const Getter& fieldGetter)
    -> std::optional<std::invoke_result_t<const Getter&, Target&>> {
    Target* live = target.Get();
    if (!live || !fieldGetter) return std::nullopt;
    return fieldGetter(*live);
}
template <class Target> void UseFunction(const Engine::Ref<Target>& target,
                                         const std::function<void(Target&)>& fieldAction) {
    if (Target* live = target.Get(); live && fieldAction) fieldAction(*live);
}
} // namespace detail

class TransformExtensions {
public:
    template <class R>
    static std::optional<R> UseField(const Engine::Ref<Engine::Transform>& transform,
                                     const std::function<R(Engine::Transform&)>& fieldGetter) {
        return detail::UseField(transform, fieldGetter);
    }
    static void UseFunction(const Engine::Ref<Engine::Transform>& transform,
                            const std::function<void(Engine::Transform&)>& fieldAction) {
        detail::UseFunction(transform, fieldAction);
    }
};

class ComponentExtensions {
public:
    template <class C, class R>
    static std::optional<R> UseField(const Engine::Ref<C>& component,
                                     const std::function<R(C&)>& fieldGetter) {
        return detail::UseField(component, fieldGetter);
    }
    template <class C> static void UseFunction(const Engine::Ref<C>& component,
                                               const std::function<void(C&)>& fieldAction) {
        detail::UseFunction(component, fieldAction);
    }
};

} // namespace Pelk::Utility
