#pragma once

#include <string>

// Tidies a game's base name for the menu: accented Latin letters become their
// plain letters (À→A, Ñ→N, ü→u, ß→ss), typographic quotes and dashes become
// ' " -, underscores become spaces, bracketed tags such as "(U)", "(Europe)",
// "[!]" or "[b1]" are dropped, a trailing ", The" moves to the front and runs
// of spaces shrink to one, with none at either end. UTF-8 in and out.
std::string TidyName(const std::string& Name);
