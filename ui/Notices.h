#pragma once

// How the window words what a build says: each notice as a sentence, its
// remedy in the window's own terms (a button or a check box).

#include "app/Notices.h"
#include "firmware/Firmware.h"

#include <QString>
#include <exception>
#include <string>

// A failure's message with its remedy in the window's words.
QString WindowFailureText(const std::exception& Failure);

// The window's name of a menu option, in quotes as its control says it
// ("--same-half" gives "PRG and CHR in One Half" in quotes).
QString WindowOptionName(const std::string& Option);

// A chunk's problem as the machine information shows it, with the remedy of
// an incomplete set in the window's words.
QString WindowChunkProblem(const TChunkStatus& Chunk);

// Notice as a sentence; File is the game it concerns as the window shows it.
QString WindowNoticeText(const TNotice& Notice, const QString& File, uint32_t Machine);
