#pragma once

#include "cli/Commands.h"

class TRomloom;

// Warns (after the command has succeeded), one stderr line each, about a build that goes on but is
// likely not what was meant: an option the machine does not have, no game at all, or a
// --list-w that leaves no room for any name. Rom holds the request's games.
void WarnAboutBuild(const TRomloom& Rom, const TBuildRequest& Request);
