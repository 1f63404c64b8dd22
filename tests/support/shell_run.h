#pragma once

// Runs a command line through the shell, as a player or a script would, and
// keeps what it wrote to standard output and how it ended.

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace testing_support {

struct ShellRun {
    int status = -1;  // the exit status; -1 when it did not exit (a signal)
    std::string out;
};

inline ShellRun runShell(const std::string& command) {
    ShellRun run;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return run;
    }
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        run.out.append(buffer, n);
    }
    const int status = ::pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// The lines of text, without their line ends.
inline std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> all;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        all.push_back(line);
    }
    return all;
}

struct ProgramRun {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs program with arguments (already quoted for the shell) as a shell with
// no display would, with runtimeDir as its runtime folder so that all it says
// is its own, and a time limit so that a run that waits fails the test
// rather than hanging it.
inline ProgramRun runWithoutDisplay(const std::string& program, const std::string& runtimeDir,
                                    const std::string& arguments) {
    const TempDir dir;
    const std::string errFile = dir / "stderr";
    std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM XDG_RUNTIME_DIR=";
    command.append(runtimeDir).append(" timeout 60 ").append(program).append(" ");
    command.append(arguments).append(" 2>").append(errFile);
    const ShellRun ran = runShell(command);
    std::ostringstream err;
    err << std::ifstream(errFile).rdbuf();
    return {ran.status, ran.out, err.str()};
}

}  // namespace testing_support
