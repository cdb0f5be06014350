#pragma once

// An open-menu image under MAME, read back as a test sees it: a Lua script
// presses buttons on given frames and dumps the PPU's name tables, the CPU's
// RAM and the pattern tables on others (pinned to MAME 0.251's VT drivers).

#include <cstdint>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

using TBytes = std::vector<uint8_t>;

// One dump: name tables $2000-$2FFF, CPU RAM $0000-$07FF and the pattern
// tables $0000-$1FFF as the CHR banks show them.
struct TScreen {
    TBytes NameTables, Ram, Patterns;
    // A tile of the name table at $2000 (Table 0) or of the next three.
    uint8_t Tile(int Row, int Col, int Table = 0) const {
        return NameTables.at(size_t(Table * 0x400 + Row * 32 + Col));
    }
    uint16_t Word(uint16_t At) const { return uint16_t(Ram.at(At) | Ram.at(At + 1) << 8); }
    // Len tiles of a name table from Row, Col, as bytes.
    std::string Tiles(int Row, int Col, int Len, int Table = 0) const;
};

class TMenuRun {
public:
    explicit TMenuRun(uint32_t Machine) : FMachine(Machine) {}
    void Press(int Frame, const std::string& Button, int Frames = 2);
    // Taps Button Count times, every Every frames from Frame on; returns the
    // frame after the last release.
    int Tap(int Frame, const std::string& Button, int Count, int Every = 4);
    void Dump(int Frame, const std::string& Label);
    // Presses reset on Frame, with the CPU's RAM cleared as at power-on: the
    // menu starts again, so that one run can start several games in turn.
    void Reset(int Frame);

    // Runs Image under the machine's driver (zero-filled stand-ins for the
    // extra files it needs); false, with the reason in Failure, when MAME did
    // not run to the end of the script.
    bool Run(const std::filesystem::path& Dir, const TBytes& Image, std::string& Failure);
    const TScreen& Screen(const std::string& Label) const { return FScreens.at(Label); }

private:
    std::string LuaScript(const std::filesystem::path& Out) const;
    bool ReadDumps(const std::filesystem::path& Out);

    uint32_t FMachine;
    std::ostringstream FSteps;
    int FLast = 1;
    std::map<std::string, TScreen> FScreens;
};

// Reads menu text back through the image's character map: entry c - 0x20
// holds the upper tile of character c, entry c - 0x20 + LowerOffset its lower
// tile (on a Wide map entry T stands for tile 2T + 1); where characters share
// a tile the lowest, the blank, wins. ' ' for tile 0, '~' for the
// background's tiles (below 0x10), '?' for anything else.
class TMenuText {
public:
    TMenuText(const TBytes& Image, uint32_t CharMap, uint32_t LowerOffset, bool Wide = false);
    std::string Text(const TScreen& Screen, int Row, int Col, int Len, bool LowerHalf = false) const;
    // A list line, trimmed: both halves must read the same.
    std::string Line(const TScreen& Screen, int Row, int Col, int Len) const;
    // Text without its trailing blanks.
    static std::string Trimmed(std::string Text);

private:
    std::map<uint8_t, char> FUpper, FLower;
};
