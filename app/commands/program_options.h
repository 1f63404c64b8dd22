#pragma once

#include <array>
#include <charconv>
#include <cstdint>
#include <optional>
#include <string_view>

namespace app {

// One option of the command line.
struct ProgramOption {
    std::string_view name;       // after two dashes
    std::string_view letter;     // after one dash; empty when there is none
    std::string_view valueName;  // what follows the option; empty when nothing
    // Empty for the help and version options: Qt adds those, with its text.
    std::string_view description;
    // Opens the game's window, like no option at all.
    bool opensWindow = false;
};

// Every option the program takes, in the order --help lists them; main.cpp
// registers them all, so --help cannot leave one out. Each but those that
// open the window prints something and exits without a window, so each
// works where there is no display.
// (--help-all adds Qt's own options, such as --platform, which work too.)
inline constexpr std::array kProgramOptions = {
    ProgramOption{"help", "h", "", ""},
    ProgramOption{"help-all", "", "", ""},
    ProgramOption{"version", "v", "", ""},
    ProgramOption{"check-install", "", "",
                  "Report whether the help file and the icons are found, then exit."},
    // Taken first on the line only, before Qt starts; see solve_command.h.
    ProgramOption{"solve", "", "SEED [LAST]",
                  "Print the best play of the first hand of each seed from SEED to LAST "
                  "(just SEED without LAST), one line per seed, then exit. A seed is a "
                  "millisecond of the day, 0 to 86399999. Must come first."},
    // Taken first on the line only, before Qt starts; see census_command.h.
    ProgramOption{"census", "", "FIRST LAST",
                  "Solve the first hand of every seed from FIRST to LAST on every core and "
                  "print how many can be cleared, then how many keep each count of stock "
                  "cards (0 to 19) at best, then exit. Progress goes to standard error when "
                  "it is a terminal. Must come first."},
    // Taken first on the line only, before Qt starts; see hint_command.h.
    ProgramOption{"hint", "", "FILE",
                  "Print the fair hint for the position written in FILE (- reads standard "
                  "input): the move to play, then each legal move's chance of clearing the "
                  "hand, then exit. Must come first."},
    ProgramOption{"deal", "", "N",
                  "Open the game on the first hand of deal N, 0 to 86399999: the table the "
                  "clock's millisecond N of the day deals. A chosen deal is practice: its "
                  "play is not recorded.",
                  true},
};

// The number of a deal as written on the command line: decimal digits only,
// 0 to 86399999.
inline std::optional<std::uint32_t> parseDealNumber(std::string_view text) {
    constexpr std::uint32_t kLastDeal = 86'399'999;
    std::uint32_t deal = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, deal);
    if (text.empty() || error != std::errc() || stop != end || deal > kLastDeal) {
        return std::nullopt;
    }
    return deal;
}

}  // namespace app
