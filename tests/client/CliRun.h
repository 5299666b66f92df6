#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <functional>
#include <string>

// One run of thaichess-cli: its exit status and everything it printed.
struct CliRun {
    int status = -1;
    std::string output;
};

// Runs thaichess-cli with `args` (standard error joined to the output).
// `onLine` sees each line as the program prints it, while it still runs.
inline CliRun RunCli(const std::string& args, const std::function<void(const std::string&)>& onLine = {}) {
    CliRun run;
    const std::string command = std::string(THAICHESS_THAICHESS_CLI_PATH) + " " + args + " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return run;
    std::string line;
    char buffer[512];
    while (std::fgets(buffer, sizeof(buffer), pipe)) {
        line += buffer;
        if (line.back() != '\n') continue;
        run.output += line;
        if (onLine) onLine(line.substr(0, line.size() - 1));
        line.clear();
    }
    run.output += line;
    const int status = ::pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}
