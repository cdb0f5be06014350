#pragma once

// romloom-cli preview: the menu as MAME draws it, written as a PNG.

#include "cli/Commands.h"

#include <CLI/CLI.hpp>

#include <cstdint>
#include <string>

struct TPreviewOptions {
    uint32_t Page = 1;
    uint32_t Scale = 1;
    std::string Mame; // the MAME to run; empty: the one found on PATH or in its usual places
};

// The options preview has beside MACHINE-OPTIONS and -o.
void AddPreviewOptions(CLI::App& Command, TPreviewOptions& Options);

// Builds the request's image in a temporary folder, has MAME draw its menu
// and writes the screen to Request.Output (default: named after the machine,
// "bittboy.png").
void RunPreview(TBuildRequest Request, const TPreviewOptions& Options);
