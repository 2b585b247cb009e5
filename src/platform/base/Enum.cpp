/*
 * Cuts the text of an enum's value list into bare names in declared order, so that name i belongs
 * to value i of EnumInfo.
 */
#include "platform/base/Enum.h"

namespace kivo::detail {

std::vector<std::string> SplitEnumNames(std::string_view declaration) {
    std::vector<std::string> names;
    size_t start = 0;
    while (start <= declaration.size()) {
        size_t comma = declaration.find(',', start);
        if (comma == std::string_view::npos) {
            comma = declaration.size();
        }
        std::string_view item = declaration.substr(start, comma - start);
        if (size_t eq = item.find('='); eq != std::string_view::npos) {
            // "B = 5" is cut to "B " here and trimmed to "B" below.
            item = item.substr(0, eq);
        }
        size_t b = item.find_first_not_of(" \t\n");
        size_t e = item.find_last_not_of(" \t\n");
        // Blank items, as from an empty list, add no name.
        if (b != std::string_view::npos) {
            names.emplace_back(item.substr(b, e - b + 1));
        }
        start = comma + 1;
    }
    return names;
}

}  // namespace kivo::detail
