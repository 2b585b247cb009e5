#pragma once

#include <fmt/args.h>
#include <fmt/format.h>

#include <string>

namespace kivo {

// Formats one of the game's texts with positional "{0}" placeholders.
template <typename... Args>
std::string Format(const std::string& text, Args&&... args) {
    return fmt::format(fmt::runtime(text), std::forward<Args>(args)...);
}

}  // namespace kivo
