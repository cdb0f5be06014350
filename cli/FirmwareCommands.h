#pragma once

// The subcommands of romloom-cli firmware that live in files of their own.

#include "cli/Command.h"

// firmware status: which chunks are found, for every machine.
void AddFirmwareStatusCommand(CLI::App& Firmware, TCommands& Commands);
