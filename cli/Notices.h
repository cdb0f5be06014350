#pragma once

// How the command line words what a build says: a failure's remedy as a
// command, every notice as one warning line.

#include "app/Build.h"
#include "app/Check.h"
#include "firmware/Firmware.h"
#include "firmware/FirmwareCheck.h"

#include <string>
#include <vector>

// The one-line message of a build failure, as the command line words it:
// "LIST:LINE: MESSAGE" for a list row that could not be added, "FILE: MESSAGE"
// for another failure that concerns one game, the builder's message
// otherwise; the remedy follows in the command line's words.
std::string BuildFailureText(const TRomloomError& Error, const std::vector<TBuildGame>& Games);

// A failure's message with its remedy in the command line's words.
std::string FailureText(const TRomloomError& Error);

// A chunk's problem as firmware status shows it, with the remedy of an
// incomplete set in the command line's words.
std::string ChunkProblemText(const TChunkStatus& Chunk, uint32_t Machine);

// Adds to a dump's report how the command line asks for the swap: after the
// note of a dump swapped as asked (ByteSwap), and after the finding of one
// that passes only swapped.
void WordDumpReport(TDumpReport& Report, bool ByteSwap);

// A finding of check as the command line words it.
std::string FindingText(const TFinding& Finding);

// A notice as one warning line.
std::string NoticeText(const TNotice& Notice, const std::vector<TBuildGame>& Games,
                       uint32_t Machine);

// Prints the notices of a build that goes on: the build's at once, those of
// its input once the command has succeeded (as the command line always did).
void PrintNotices(const std::vector<TNotice>& Notices, const std::vector<TBuildGame>& Games,
                  uint32_t Machine);
