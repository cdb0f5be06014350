#pragma once

// What a usage error says beyond the argument parser's own words.

#include <string>

namespace CLI {
class App;
}

// "SWITCH takes no value (given as ARG)" for the first switch ("--json")
// given a value ("--json=x"), or empty when there is none. The parser itself
// would read "--json=false" as off and reject "--json=x" in its own words;
// like most command-line tools, every switch here refuses a value.
std::string SwitchWithValue(const CLI::App& App, int argc, char** argv);

// " (did you mean --title?)" for the first long option in argv that the
// command given does not know, when one of its options is at most two edits
// away; empty otherwise.
std::string NearestOptionHint(const CLI::App& App, int argc, char** argv);
