/*
 * Checks a range of seeds, has game::takeCensus solve it on a pool made for this run, and prints
 * the totals. Progress goes to standard error and results to standard output, so redirected
 * results stay free of the redrawn line. That line is cleared before the first result is printed.
 */
#include "app/commands/census_command.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>

#include "app/commands/program_options.h"
#include "game/census.h"
#include "platform/executor.h"

namespace app {

namespace {

// Used for the usage text only; parseDealNumber enforces the same limit with its own constant, so
// the two must change together.
constexpr std::uint32_t kLastSeed = 86399999;

// A percentage: 1 of 8 gives 12.5. A whole of 0 gives 0 instead of dividing by zero.
double share(std::uint64_t part, std::uint64_t whole) {
    return whole == 0 ? 0.0 : 100.0 * static_cast<double>(part) / static_cast<double>(whole);
}

// A line on a terminal, redrawn in place at most once a second.
class Progress {
  public:
    explicit Progress(std::uint64_t hands) : hands_(hands) {}

    void operator()(std::uint64_t done) {
        const auto now = std::chrono::steady_clock::now();
        // shown_ starts equal to start_, so a run shorter than a second draws nothing.
        if (now - shown_ < std::chrono::seconds(1)) {
            return;
        }
        shown_ = now;
        const double seconds = std::chrono::duration<double>(now - start_).count();
        // The carriage return goes back over the old line, and the trailing spaces cover what a
        // longer one left behind.
        std::fprintf(stderr, "\rcensus: %llu of %llu hands (%.1f%%), %.0f hands/s   ",
                     static_cast<unsigned long long>(done), static_cast<unsigned long long>(hands_),
                     share(done, hands_), seconds > 0 ? static_cast<double>(done) / seconds : 0.0);
        std::fflush(stderr);
        drawn_ = true;
    }
    // Clears the line once the work is done.
    void finish() const {
        if (drawn_) {
            // Back to the first column, then erase to the end of the line.
            std::fputs("\r\033[K", stderr);
            std::fflush(stderr);
        }
    }

  private:
    std::uint64_t hands_;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point shown_ = start_;
    bool drawn_ = false;
};

}  // namespace

int censusCommand(int argc, char** argv) {
    const bool leads = argc >= 2 && std::strcmp(argv[1], "--census") == 0;
    // argc is tested before argv is read, so a missing argument ends in the usage line.
    const std::optional<std::uint32_t> first = argc == 4 ? parseDealNumber(argv[2]) : std::nullopt;
    const std::optional<std::uint32_t> last = argc == 4 ? parseDealNumber(argv[3]) : std::nullopt;
    if (!leads || !first || !last || *last < *first) {
        std::fprintf(stderr,
                     "usage: brindlow --census FIRST LAST (seeds 0 to %u, LAST not below FIRST)\n",
                     kLastSeed);
        return 2;
    }
    platform::Executor pool;
    // Both ends count: 5 to 7 is 3 hands.
    Progress progress(std::uint64_t{*last} - *first + 1);
    const bool terminal = isatty(STDERR_FILENO) == 1;
    // std::ref makes the callback update this progress object; a copy would leave drawn_ false
    // here, and finish() would clear nothing.
    const game::Census census = game::takeCensus(
        *first, *last, pool,
        terminal ? std::function<void(std::uint64_t)>(std::ref(progress)) : nullptr);
    progress.finish();
    std::printf("seeds %u..%u: %llu hands, %llu clearable (%.2f%%), %llu blocked\n", *first, *last,
                static_cast<unsigned long long>(census.hands),
                static_cast<unsigned long long>(census.clearable),
                share(census.clearable, census.hands),
                static_cast<unsigned long long>(census.blocked));
    for (std::size_t k = 0; k < census.byStockLeft.size(); ++k) {
        std::printf("stock-left %zu: %llu (%.2f%%)\n", k,
                    static_cast<unsigned long long>(census.byStockLeft[k]),
                    share(census.byStockLeft[k], census.hands));
    }
    if (census.unknown > 0) {
        std::printf("unknown %llu\n", static_cast<unsigned long long>(census.unknown));
    }
    // Buffered output can fail as late as this flush, so its result decides the status.
    return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace app
