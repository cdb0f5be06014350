#pragma once

// Everything romloom-cli prints goes through here as UTF-8 text. On Windows a
// console is written UTF-16 (WriteConsoleW), so that it shows every
// character whatever its code page; a pipe or a file gets the UTF-8 bytes.

#include "base/Error.h"

#include <cstdio>
#include <string>

// Writes Text to Stream (stdout or stderr); below zero, with errno set, when
// it could not be written.
int WriteText(std::FILE* Stream, const std::string& Text);

// Whether a write to the console behind Stream failed (ferror says it for
// the C stream itself); always false where no console is written (POSIX, a
// pipe, a file).
bool ConsoleFailed(std::FILE* Stream);

// printf onto stdout and stderr through WriteText.
int PrintOut(const char* Format, ...) ROMLOOM_PRINTF(1, 2);
int PrintErr(const char* Format, ...) ROMLOOM_PRINTF(1, 2);
