#pragma once

#include <algorithm>
#include <string_view>
#include <vector>

namespace game {

// The words of s, split at runs of any of the blank characters.
inline std::vector<std::string_view> wordsOf(std::string_view s, std::string_view blanks) {
    std::vector<std::string_view> words;
    for (std::size_t at = s.find_first_not_of(blanks); at != std::string_view::npos;
         at = s.find_first_not_of(blanks, at)) {
        const std::size_t end = std::min(s.find_first_of(blanks, at), s.size());
        words.push_back(s.substr(at, end - at));
        at = end;
    }
    return words;
}

}  // namespace game
