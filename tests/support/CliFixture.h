#pragma once

// The fixture of the command-line tests: a temporary folder that is the
// user's HOME, XDG_DATA_HOME and APPDATA while romloom-cli runs, so the
// user's own firmware is never used, with romloom-cli run as a user runs it.

#include "support/ChildProcess.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using TArgs = std::vector<std::string>;

class TCliTest : public testing::Test {
protected:
    // Makes the folders home, xdg, out and games in Dir.
    TCliTest();

    // Runs romloom-cli with Args (an argument list, no shell) and waits for
    // it; on Windows the C runtime's CR LF line ends are read back as LF. A
    // program that cannot be started fails the test.
    TChildResult Run(const TArgs& Args) const;
    // The same from inside Folder as the current folder.
    TChildResult RunIn(const std::filesystem::path& Folder, const TArgs& Args) const;

    // A path inside Dir, as UTF-8.
    std::string Path(const std::string& Name) const;
    // Writes an iNES game as games/NAME (UTF-8, folders made) and returns its path.
    std::string Game(const std::string& Name, const TNesSpec& Spec = {}) const;
    // Writes Text as the list file NAME and returns its path.
    std::string List(const std::string& Text, const std::string& Name = "list.txt") const;
    // out/NAME
    std::string Out(const std::string& Name = "rom.bin") const;

    static void SetEnv(const char* Name, const std::string& Value);

    TTempDir Dir;
};

// A file's bytes as text.
std::string ReadText(const std::filesystem::path& File);
