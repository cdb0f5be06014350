#pragma once

// Runs a program the way a user would and collects what it printed.

#include <filesystem>
#include <string>
#include <vector>

struct TChildResult {
    int ExitCode = -1; // -1 when the program could not be started or did not exit normally
    std::string Stdout;
    std::string Stderr;
};

// Starts Program with Arguments as an argument list (never through a shell),
// waits for it and returns its exit code and output. Scratch is a folder for
// the captured output.
TChildResult RunChild(const std::filesystem::path& Program,
                      const std::vector<std::string>& Arguments,
                      const std::filesystem::path& Scratch);

// The same with romloom-cli.
TChildResult RunCli(const std::vector<std::string>& Arguments,
                    const std::filesystem::path& Scratch);
