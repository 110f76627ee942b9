#pragma once
// Pelk::Utility::EnumMember<E>: one row of an enumeration's member table, which gives each member's
// name and, where the enumeration declares one, its description text. An enumeration whose members
// travel as text (analytics names, language codes, clip names, placements) declares its table next to
// itself as a function found by argument-dependent lookup:
//
//   enum class TabBarType : int { Shop = 0, Total = 5 };
//   constexpr auto EnumMembers(TabBarType) {
//       return std::array{EnumMember<TabBarType>{TabBarType::Shop, "Shop", "shop"},
//                         EnumMember<TabBarType>{TabBarType::Total, "Total"}};
//   }
//
// (inside a class, declare it as a friend). BaseExtension::ToDescription reads the table.
#include <concepts>
#include <type_traits>

namespace Pelk::Utility {

template <class E> struct EnumMember {
    E value;
    const char* name;
    const char* description = nullptr; // none: the member travels as its name
};

template <class E>
concept DescribedEnum = std::is_enum_v<E> && requires(E e) {
    {EnumMembers(e)};
};

} // namespace Pelk::Utility
