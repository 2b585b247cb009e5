/*
 * Declares an enum together with a KivoEnumInfo function that holds its values and their names,
 * both taken from the same macro arguments. The values come from unrolling the list in the
 * preprocessor, the names from splitting its text at run time. The templates reach the table by
 * passing a dummy E{}, whose type alone picks the right KivoEnumInfo through argument-dependent
 * lookup.
 */
#pragma once

// Enumerations whose value names are known at run time. The stored key texts of
// the preferences are these names, so they must read exactly as declared.
//
//   KIVO_ENUM(GameDataKeys, IsSoundEnabled, IsFirstLaunch, PlayerName)
//   EnumName(GameDataKeys::PlayerName) == "PlayerName"
//
// Inside a class use KIVO_NESTED_ENUM. Explicit values ("B = 5") are allowed.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace kivo {

namespace detail {

// Lets an enumerator with an explicit value stand in an expression. For "B = 5" the macro writes
// (IgnoreAssign<E>)E::B = 5; the cast binds before the "=", so operator= drops the 5 and the
// object converts back to E::B.
template <typename E>
struct IgnoreAssign {
    E value;
    constexpr IgnoreAssign(E v) : value(v) {}
    constexpr IgnoreAssign operator=(int) const { return *this; }
    constexpr operator E() const { return value; }
};

std::vector<std::string> SplitEnumNames(std::string_view declaration);

template <typename E>
struct EnumInfo {
    // Parallel lists: values[i] is called names[i].
    std::vector<E> values;
    std::vector<std::string> names;
};

}  // namespace detail

template <typename E>
std::span<const E> EnumValues() {
    // The span stays valid because the table is a static local that is never destroyed before the
    // program ends.
    return KivoEnumInfo(E{}).values;
}

// The declared name of a value; the decimal number for a value that has no name.
template <typename E>
std::string EnumName(E value) {
    const auto& info = KivoEnumInfo(E{});
    for (size_t i = 0; i < info.values.size(); ++i) {
        // Where two names share a value, the first declared is returned; EnumParse accepts both.
        if (info.values[i] == value) {
            return info.names[i];
        }
    }
    return std::to_string(static_cast<std::underlying_type_t<E>>(value));
}

// Matches the whole name with its case; the decimal text that EnumName gives for an unnamed value
// is not read back.
template <typename E>
std::optional<E> EnumParse(std::string_view name) {
    const auto& info = KivoEnumInfo(E{});
    for (size_t i = 0; i < info.names.size(); ++i) {
        if (info.names[i] == name) {
            return info.values[i];
        }
    }
    return std::nullopt;
}

template <typename E>
constexpr int EnumInt(E value) {
    return static_cast<int>(value);
}

}  // namespace kivo

#define KIVO_ENUM_PARENS ()
// Each level rescans its argument four times, which makes 4 * 4 * 4 = 64 innermost scans. A scan
// unrolls one more value, so a list too long for them leaves macro names behind and does not
// compile.
#define KIVO_ENUM_EXPAND(...) \
    KIVO_ENUM_EXPAND3(KIVO_ENUM_EXPAND3(KIVO_ENUM_EXPAND3(KIVO_ENUM_EXPAND3(__VA_ARGS__))))
#define KIVO_ENUM_EXPAND3(...) \
    KIVO_ENUM_EXPAND2(KIVO_ENUM_EXPAND2(KIVO_ENUM_EXPAND2(KIVO_ENUM_EXPAND2(__VA_ARGS__))))
#define KIVO_ENUM_EXPAND2(...) \
    KIVO_ENUM_EXPAND1(KIVO_ENUM_EXPAND1(KIVO_ENUM_EXPAND1(KIVO_ENUM_EXPAND1(__VA_ARGS__))))
#define KIVO_ENUM_EXPAND1(...) __VA_ARGS__
#define KIVO_ENUM_FOR_EACH(macro, ctx, ...) \
    __VA_OPT__(KIVO_ENUM_EXPAND(KIVO_ENUM_FOR_EACH_HELPER(macro, ctx, __VA_ARGS__)))
// Handles one value, then names the AGAIN macro with its parentheses held back by
// KIVO_ENUM_PARENS. The preprocessor will not expand a macro inside itself, so the next step has
// to wait for the next scan.
#define KIVO_ENUM_FOR_EACH_HELPER(macro, ctx, a1, ...) \
    macro(ctx, a1) __VA_OPT__(KIVO_ENUM_FOR_EACH_AGAIN KIVO_ENUM_PARENS(macro, ctx, __VA_ARGS__))
#define KIVO_ENUM_FOR_EACH_AGAIN() KIVO_ENUM_FOR_EACH_HELPER
#define KIVO_ENUM_VALUE(E, v) static_cast<E>((::kivo::detail::IgnoreAssign<E>)E::v),

#define KIVO_ENUM_INFO_BODY(Name, ...)                            \
    static const ::kivo::detail::EnumInfo<Name> info{             \
        {KIVO_ENUM_FOR_EACH(KIVO_ENUM_VALUE, Name, __VA_ARGS__)}, \
        ::kivo::detail::SplitEnumNames(#__VA_ARGS__)};            \
    return info;

#define KIVO_ENUM(Name, ...)                                          \
    enum class Name { __VA_ARGS__ };                                  \
    inline const ::kivo::detail::EnumInfo<Name>& KivoEnumInfo(Name) { \
        KIVO_ENUM_INFO_BODY(Name, __VA_ARGS__)                        \
    }

// A friend, because argument-dependent lookup finds friends of the enclosing class but not its
// member functions.
#define KIVO_NESTED_ENUM(Name, ...)                                          \
    enum class Name { __VA_ARGS__ };                                         \
    friend inline const ::kivo::detail::EnumInfo<Name>& KivoEnumInfo(Name) { \
        KIVO_ENUM_INFO_BODY(Name, __VA_ARGS__)                               \
    }
