#pragma once

// A command of romloom-cli: the subcommand that holds its options, and what
// it does once the arguments are parsed. Each command file adds its own.

#include <functional>
#include <vector>

namespace CLI {
class App;
}

constexpr int ExitFailure = 1;
constexpr int ExitUsage = 2;

struct TCommand {
    CLI::App* Command = nullptr; // the subcommand; runs when it was parsed
    // Returns the exit code; throws TRomloomError on failure, TUsageError for
    // a mistake in the call.
    std::function<int()> Run;
};
using TCommands = std::vector<TCommand>;

// In the order --help lists them.
void AddMachineCommands(CLI::App& App, TCommands& Commands); // machines, info
void AddMakeCommand(CLI::App& App, TCommands& Commands);
void AddCheckCommand(CLI::App& App, TCommands& Commands);
void AddTestCommand(CLI::App& App, TCommands& Commands);
void AddFirmwareCommands(CLI::App& App, TCommands& Commands); // firmware import, status, verify
void AddFlashCommands(CLI::App& App, TCommands& Commands);    // dump, flash
void AddImageCommands(CLI::App& App, TCommands& Commands);    // inspect, extract
