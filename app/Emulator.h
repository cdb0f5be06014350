#pragma once

#include <chrono>
#include <string>
#include <vector>

// Starts Program with Arguments handed over as an argument list, never through
// a shell (a program name without a folder is looked up on PATH), and watches
// it for Watch. A program that cannot be started fails with
// "cannot start the emulator "PROGRAM". REASON"; one that ends within Watch
// with a non-zero exit code fails with "the emulator "PROGRAM" exited with code
// N right after it started" (ended by a signal: "... was ended by signal N
// right after it started"). A program still running after Watch, or one that
// ended with code 0, is left to itself; it is never waited for afterwards.
void StartEmulator(const std::string& Program, const std::vector<std::string>& Arguments,
                   std::chrono::milliseconds Watch = std::chrono::seconds(1));
