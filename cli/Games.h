#pragma once

// The build input of a request: the list file's rows, then the positional
// games, tidied and sorted when asked; the list's options lines fill in what
// the command line did not set.

#include "app/Build.h"
#include "cli/Commands.h"

// Reads the list file once (failing with its reason) and gathers every game;
// the list's rows past the machine's limit fail the build anyway, so one more
// is kept, for the message that names its line.
TBuildInput BuildInputOf(TBuildRequest& Request, bool Header);
