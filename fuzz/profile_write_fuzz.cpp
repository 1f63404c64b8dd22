// A starting file and a sequence of writes, both from the input: every
// write must read back as written (less the cleaning the rules promise), and
// every other key must read as it did before.

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/profile_text.h"

namespace {

using namespace std::string_view_literals;

// The program's own names first, then names players could type and the
// cleaning must cope with.
constexpr std::array kSections = {
    "game"sv, "ADA"sv,          "ada"sv,          " Zed\t"sv,   "A]B"sv, "[X]"sv, ";NOT"sv,
    ""sv,     "\xC3\x89MILE"sv, "TWO\r\nLINES"sv, "CUT\0OFF"sv, "X=Y"sv, "'Q'"sv, "\xEF\xBB\xBF"sv,
};
constexpr std::array kKeys = {
    "user"sv,  "high"sv,    "name"sv,    "games"sv,   "total"sv,
    "GAMES"sv, " Total "sv, "ga\nmes"sv, "high\0x"sv,
};

struct NameList {
    std::vector<std::string> sections;
    std::vector<std::pair<std::string, std::string>> keys;
};

// Every section and key name the file seems to hold, found by a simpler
// reading than the real one: extra finds are harmless, since each only adds
// a key whose read must not change.
NameList namesIn(std::string_view text) {
    NameList names;
    std::string section;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        const std::size_t lead = line.find_first_not_of(" \t");
        if (lead == std::string_view::npos) {
            continue;
        }
        line.remove_prefix(lead);
        if (line.front() == ';') {
            continue;  // a comment, whatever it holds
        }
        if (line.front() == '[') {
            const std::size_t close = line.rfind(']');
            if (close != std::string_view::npos) {
                section = std::string(line.substr(1, close - 1));
                names.sections.push_back(section);
            }
        } else if (const std::size_t eq = line.find('='); eq != std::string_view::npos) {
            names.keys.emplace_back(section, std::string(line.substr(0, eq)));
        }
    }
    return names;
}

struct Expected {
    std::string section;  // as first asked for
    std::string key;
    std::string value;
};

// Absent keys read as this; no value holds a NUL.
const std::string kAbsent("\0absent", 7);

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::TailReader in(data, size);
    const int writes = 1 + in.byte() % 8;
    struct Write {
        std::uint8_t section, key;
        std::string value;
    };
    std::vector<Write> plan;
    for (int i = 0; i < writes && !in.empty(); ++i) {
        Write w;
        w.section = in.byte();
        w.key = in.byte();
        w.value = in.bytes(in.byte() % 128);
        plan.push_back(std::move(w));
    }
    std::string text(in.rest());
    const NameList names = namesIn(text);

    // What each known key reads as, by the name the rules match it under.
    std::map<std::pair<std::string, std::string>, Expected> model;
    const auto remember = [&](const std::string& section, const std::string& key) {
        auto [it, added] = model.try_emplace({fuzz::matchKey(section), fuzz::matchKey(key)});
        if (added) {
            it->second = {section, key, platform::profileGet(text, section, key, kAbsent)};
        }
    };
    for (const auto& [section, key] : names.keys) {
        remember(section, key);
    }

    for (const Write& w : plan) {
        // The high bit picks a name the file itself uses, when it has one.
        const std::string section = (w.section & 0x80) != 0 && !names.sections.empty()
                                        ? names.sections[(w.section & 0x7F) % names.sections.size()]
                                        : std::string(kSections[w.section % kSections.size()]);
        const std::string key = (w.key & 0x80) != 0 && !names.keys.empty()
                                    ? names.keys[(w.key & 0x7F) % names.keys.size()].second
                                    : std::string(kKeys[w.key % kKeys.size()]);
        remember(section, key);

        const std::string before = text;
        text = platform::profileWith(text, section, key, w.value);
        model[{fuzz::matchKey(section), fuzz::matchKey(key)}].value = fuzz::cleanValue(w.value);

        for (const auto& [match, expected] : model) {
            const std::string got =
                platform::profileGet(text, expected.section, expected.key, kAbsent);
            if (got != expected.value) {
                fuzz::fail("a key reads as last written, or as before",
                           "[" + expected.section + "] " + expected.key + " = " + got +
                               " | expected " + expected.value + " | file before: " + before);
            }
        }
        fuzz::check(platform::profileWith(text, section, key, w.value) == text,
                    "writing the same value again changes nothing", text);
    }
    return 0;
}
