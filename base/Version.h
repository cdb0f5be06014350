#pragma once

// Romloom's version, as the build system's project version gives it ("1.8.1").
const char* RomloomVersion();
