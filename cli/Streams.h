#pragma once

#include <string>

// Remembers what a command did that stays done even when its result cannot
// be printed, e.g. "the image "OUT" was written".
void NoteWritten(const std::string& What);

// Flushes stdout; false when what was printed could not all be written (the
// reason is kept for FinishOutput). Commands check it before they put their
// files in place.
bool FlushStdout();

// Remembers why a line could not be written to stderr.
void NoteStderrFailed(int Errno);
// Flushes stderr; false when something printed there could not be written.
// Commands check it before they put their files in place, as they check stdout.
bool FlushStderr();
// The reason stderr failed ("No space left on device").
std::string StderrReason();

// Thrown by a command whose result could not be printed before it put its
// files in place; caught by the command, which then ends with exit 1 as
// FinishOutput says why.
struct TStdoutFailed {};

// Flushes stdout and stderr. When stdout could not be written (a full disk,
// a closed pipe), says so on stderr, with what was written nonetheless, and
// returns 1; otherwise ExitCode.
int FinishOutput(int ExitCode);
