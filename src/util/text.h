// Small text helpers shared by the file readers.
#pragma once

#include <string_view>

namespace glide::util {

// `text` without the spaces and tabs at either end.
constexpr std::string_view trimBlanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    return text;
}

} // namespace glide::util
