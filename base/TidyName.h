#pragma once

#include <string>
#include <vector>

// Tidies a game's base name for the menu: accented Latin letters become their
// plain letters (À→A, Ñ→N, ü→u, ß→ss), typographic quotes and dashes become
// ' " -, underscores become spaces, bracketed tags such as "(U)", "(Europe)",
// "[!]" or "[b1]" are dropped, a trailing ", The" moves to the front and runs
// of spaces shrink to one, with none at either end. UTF-8 in and out.
std::string TidyName(const std::string& Name);

// Only the first of those steps: accented Latin letters to their plain
// letters and typographic quotes and dashes to ASCII; nothing else changes.
std::string PlainLetters(const std::string& Name);

// The characters of a UTF-8 text, one string each; a byte that starts no
// well-formed sequence is a character of its own.
std::vector<std::string> Utf8Characters(const std::string& Text);
