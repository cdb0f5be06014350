#pragma once

#include <nlohmann/json_fwd.hpp>

#include <string>

// Whether the command prints JSON (--json): then a failure also prints
// {"error": MESSAGE} on stdout, so that a script reading stdout sees it.
void SetJsonOutput(bool Json);
bool JsonOutput();

// True when "--json" is among the arguments before a "--"; read before the
// arguments are parsed, so that usage errors follow it too.
bool JsonRequested(int argc, char** argv);

// Prints Line as the stderr line of a failure (after Prefix), and under
// JSON also {"error": Line} on stdout; the lines given to AlsoRefused follow it.
void ReportFailure(const std::string& Prefix, const std::string& Line);
// One more stderr line for a failure: another game the build would refuse.
void AlsoRefused(const std::string& Line);

// Prints one line "romloom-cli: warning: TEXT" on stderr; the command goes on.
void PrintWarning(const std::string& Text);

// Warnings about a build that goes on wait until the command has succeeded,
// so that a failure stays one stderr line; PrintWarnings then prints each
// with PrintWarning.
void WarnLater(const std::string& Text);
void PrintWarnings();
// Forgets the waiting warnings, for a command that did not do what they say.
void DiscardWarnings();

// The JSON text of a result; file names that are not UTF-8 come out with the
// replacement character U+FFFD, as inspect shows them.
std::string JsonText(const nlohmann::json& Value);
