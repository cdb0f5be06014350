#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

// A mistake in how the command was called: reported with exit code 2.
struct TUsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Resolves a MACHINE argument: the machine number, its chunk prefix ("M09")
// or a case-insensitive part of its display name that picks one machine.
uint32_t ResolveMachine(const std::string& Argument);
