#pragma once

#include <deque>
#include <exception>
#include <string>
#include <vector>

#include "flow/game_flow.h"
#include "platform/ini_file.h"
#include "records/records.h"
#include "tests/support/game_fixture.h"
#include "tests/support/scripted_records_host.h"
#include "tests/support/temp_dir.h"

namespace testing_support {

// The window's side of the flow: boxes answered from a queue (Yes when it is
// empty), and everything the flow asked or told kept in order. Each box
// notes how many games the statistics file held when it opened.
class ScriptedFlowHost : public flow::FlowHost {
  public:
    std::deque<flow::Answer> answers;
    std::deque<std::string> names;  // typed at the name prompt; empty: Cancel
    // After a failed save at the close; empty: Quit.
    std::deque<flow::AfterFailedSave> afterFailedSave;
    // Every notice the flow had stand, in order.
    std::vector<flow::StandingNotice> notices;
    // What each move did, and whether it raised the game-over notice.
    std::vector<game::Step> steps;
    std::vector<bool> gameOverRaised;
    int starts = 0;
    std::vector<std::string> events;
    int closes = 0;
    bool ended = false;
    // Games stored in the file, read at each box.
    std::function<int()> storedGames = [] { return 0; };
    // Runs inside the next box, as a signal arriving while it is open would.
    std::function<void()> duringBox;

    bool promptName(std::string& name) override {
        events.push_back("prompt " + name);
        boxOpen();
        if (names.empty()) {
            return false;
        }
        name = names.front();
        names.pop_front();
        return true;
    }
    flow::Answer ask(const std::string& message) override {
        events.push_back(message + " [saved " + std::to_string(storedGames()) + "]");
        boxOpen();
        if (answers.empty()) {
            return flow::Answer::Yes;
        }
        const flow::Answer a = answers.front();
        answers.pop_front();
        return a;
    }
    void congratulate(bool atWindow) override {
        events.push_back(std::string("congratulate ") + (atWindow ? "at window" : "centred") +
                         " [saved " + std::to_string(storedGames()) + "]");
        boxOpen();
    }
    void reportSaveFailure(const std::exception& error) override {
        events.push_back(std::string("error ") + error.what());
    }
    flow::AfterFailedSave askAfterFailedSave(const std::exception& error) override {
        events.push_back(std::string("close failed ") + error.what());
        boxOpen();
        if (afterFailedSave.empty()) {
            return flow::AfterFailedSave::Quit;
        }
        const flow::AfterFailedSave choice = afterFailedSave.front();
        afterFailedSave.pop_front();
        return choice;
    }
    void closeProgram() override {
        ++closes;
        ended = true;
        events.push_back("close");
    }
    bool ending() const override { return ended; }
    void showNotice(const flow::StandingNotice& notice) override { notices.push_back(notice); }
    void moved(const game::Step& step, bool raised) override {
        steps.push_back(step);
        gameOverRaised.push_back(raised);
    }
    void newGameDealt() override { events.push_back("dealt"); }
    void started() override { ++starts; }
    void tell(const std::string& line) override {
        lines.push_back(line);
        events.push_back("line " + line);
    }
    // Every line told, in order.
    std::vector<std::string> lines;

  private:
    void boxOpen() {
        if (duringBox) {
            auto run = std::move(duringBox);
            duringBox = nullptr;
            run();
        }
    }
};

// A game, its records on a file of their own with one player signed in, and
// the real flow between them and a scripted window.
struct FlowFixture : GameFixture {
    explicit FlowFixture(platform::Clock clock = fixedClock(0, 0, 0, 0))
        : GameFixture(std::move(clock)),
          path(dir.file("brindlow.ini")),
          records(recordsHost, path),
          flow(game, records, window) {
        records.SignIn(kPlayer);
        window.storedGames = [this] {
            return platform::IniFile(path).ReadInteger(kPlayer, "games", 0);
        };
    }

    game::Outcome press(int x, int y) { return flow.play(game::interpret(x, y)).outcome; }
    void newGame() { flow.newGame(); }

    static constexpr const char* kPlayer = "TESTER";
    TempDir dir;
    std::string path;
    ScriptedRecordsHost recordsHost;
    records::Records records;
    ScriptedFlowHost window;
    flow::GameFlow flow;
};

}  // namespace testing_support
