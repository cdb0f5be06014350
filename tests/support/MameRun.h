#pragma once

// Runs MAME headless for the tests: no window, no sound, full speed, private
// cfg and nvram folders, a fixed run time and a kill after a grace period
// (MAME 0.251 may ignore SIGTERM and run on after a Lua error).

#include "support/Fixtures.h"

#include <filesystem>
#include <string>
#include <vector>

// The MAME the tests use: $ROMLOOM_MAME when set, else /usr/games/mame, else
// "mame" found on PATH. Empty when there is none (and always on Windows and
// in a sanitized build): tests then skip with MameMissing().
std::filesystem::path TestMame();
// The skip line: "MAME is not installed (/usr/games/mame); install the mame
// package to run this test", or in a sanitized build why MAME is not run.
std::string MameMissing();

struct TMameRunOptions {
    std::string Driver;
    std::filesystem::path RomFolder; // holds DRIVER/ROMFILE
    std::filesystem::path Work;      // cfg/, nvram/ and snap/ are made here
    int Seconds = 1;                 // emulated seconds (-seconds_to_run)
    std::filesystem::path Script;    // -autoboot_script when not empty
    std::vector<std::string> Extra;  // more arguments, appended last
    int KillAfter = 60;              // wall-clock seconds before SIGKILL
};

struct TMameRunResult {
    int ExitCode = -1;   // -1: not started, killed or ended by a signal
    bool Killed = false; // still running after KillAfter
    std::string Stdout;
    std::string Stderr;
};

// Runs TestMame() with the app's headless arguments for Options, then Extra,
// and waits for it (at most KillAfter seconds); stdout and stderr are
// captured through files in Work.
TMameRunResult RunMameHeadless(const TMameRunOptions& Options);
