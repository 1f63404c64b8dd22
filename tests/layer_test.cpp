// The layers use only what lies below them: every #include of the program's
// own sources is read and held against the allowed arrows, so a stray
// include fails here even where the build would let it through.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// The layer of a file or of an include path, by its folder.
std::string layerOf(const std::string& path) {
    if (path.starts_with("cards/render/")) {
        return "cards/render";
    }
    const std::size_t slash = path.find('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// Which layers each layer may include; its own is always allowed.
const std::map<std::string, std::set<std::string>> kAllowed = {
    {"platform", {}},
    {"cards", {}},
    {"cards/render", {"cards", "platform"}},
    {"game", {"cards", "platform"}},
    {"records", {"platform"}},
    {"history", {"platform"}},
    {"flow", {"game", "records", "cards", "platform", "history"}},
    {"app", {"cards", "cards/render", "game", "records", "flow", "platform", "history"}},
};
// Headers a layer may not include although their layer is allowed: the
// rules are handed their seeds, so what time it is stays the flow's.
const std::map<std::string, std::set<std::string>> kForbidden = {
    {"game", {"platform/clock.h"}},
};
// Layers that build without Qt.
const std::set<std::string> kWithoutQt = {"platform", "cards", "game", "records", "flow"};

// Every arrow against the design under root, as "file:line: include".
std::vector<std::string> wrongIncludes(const fs::path& root) {
    const std::regex include(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    std::vector<std::string> wrong;
    for (const auto& [layer, allowed] : kAllowed) {
        const fs::path folder = root / layer;
        if (!fs::is_directory(folder)) {
            continue;
        }
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            const std::string ext = entry.path().extension().string();
            if (ext != ".h" && ext != ".cpp") {
                continue;
            }
            const std::string file = fs::relative(entry.path(), root).generic_string();
            if (layerOf(file) != layer) {
                continue;  // cards/render's own files are checked under their layer
            }
            std::ifstream in(entry.path());
            std::string line;
            for (int number = 1; std::getline(in, line); ++number) {
                std::smatch m;
                if (!std::regex_search(line, m, include)) {
                    continue;
                }
                const std::string target = m[2];
                const auto forbidden = kForbidden.find(layer);
                const bool ok =
                    m[1] == "<" ? !(kWithoutQt.contains(layer) && target.starts_with("Q"))
                                : (layerOf(target) == layer || allowed.contains(layerOf(target))) &&
                                      (forbidden == kForbidden.end() ||
                                       !forbidden->second.contains(target));
                if (!ok) {
                    wrong.push_back(file + ":" + std::to_string(number) + ": " + target);
                }
            }
        }
    }
    return wrong;
}

TEST(LayerTest, EveryIncludeFollowsTheArrows) {
    EXPECT_EQ(wrongIncludes(BRINDLOW_SOURCE_DIR), std::vector<std::string>{});
}

TEST(LayerTest, APlantedIncludeAgainstTheArrowsIsFound) {
    struct Plant {
        const char* file;
        const char* line;
        bool wrong;
    };
    const Plant plants[] = {
        {"records/r.cpp", "#include \"game/game.h\"", true},
        {"records/r.cpp", "#include \"app/window/form1.h\"", true},
        {"platform/p.h", "  #  include \"records/records.h\"", true},
        {"cards/c.h", "#include \"cards/render/card_art.h\"", true},
        {"game/g.cpp", "#include <QWidget>", true},
        {"cards/render/a.cpp", "#include \"game/table.h\"", true},
        {"game/g.cpp", "#include \"cards/card_identity.h\"", false},
        {"records/r.cpp", "#include \"platform/ini_file.h\"", false},
        {"cards/render/a.cpp", "#include <QPainter>", false},
        {"app/f.cpp", "#include \"records/records.h\"", false},
        {"game/g.h", "#include \"platform/clock.h\"", true},
        {"game/g.cpp", "#include \"platform/executor.h\"", false},
        {"flow/f.cpp", "#include \"platform/clock.h\"", false},
        {"history/h.cpp", "#include \"game/table.h\"", true},
        {"history/h.cpp", "#include \"platform/file_store.h\"", false},
    };
    for (const Plant& plant : plants) {
        SCOPED_TRACE(std::string(plant.file) + " " + plant.line);
        testing_support::TempDir dir;
        fs::create_directories(fs::path(dir.file(plant.file)).parent_path());
        testing_support::writeAll(dir.file(plant.file), std::string("// x\n") + plant.line + "\n");
        const std::vector<std::string> wrong = wrongIncludes(dir.path());
        EXPECT_EQ(wrong.size(), plant.wrong ? 1u : 0u);
        if (plant.wrong && wrong.size() == 1) {
            EXPECT_TRUE(wrong[0].starts_with(std::string(plant.file) + ":2: ")) << wrong[0];
        }
    }
}

}  // namespace
