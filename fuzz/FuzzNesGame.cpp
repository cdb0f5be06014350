// The game loader on arbitrary bytes: it either refuses them with one of its
// messages or hands out exactly the bytes behind the header.
#include "FuzzInput.h"

#include "base/Error.h"
#include "builder/NesGame.h"
#include "builder/Romloom.h"
#include "machines/Profiles.h"

#include <algorithm>
#include <cstring>

namespace {

// Compares only the three letters, not the fourth byte, but also asks for 16 bytes, so a caller
// that gets true may read header bytes such as Data[6] or Data[9] without a further size check.
bool StartsWithHeader(const uint8_t* Data, size_t Size) {
    return Size >= 16 && std::memcmp(Data, "NES", 3) == 0;
}

// The expected size is summed in 64 bits: 0x4000 bytes of PRG and 0x2000 of CHR need 16 + 16384 +
// 8192 = 24592 bytes, and an input one byte shorter must report that it does not hold its data.
void CheckCopies(const TNesGame& Game, const uint8_t* Data, size_t Size) {
    uint64_t Needed = 16ull + Game.PrgSize() + Game.ChrSize();
    Require(Game.HoldsAnnouncedData() == (Needed <= Size), "HoldsAnnouncedData matches the size");
    if (!Game.HoldsAnnouncedData()) {
        // The copy that runs past the data must fail before it writes a byte,
        // so its buffer never needs more room than the input has.
        try {
            // Either copy may be the one that throws. With those sizes a 20000-byte input still
            // holds the PRG, which ends at 16400, so the CHR copy has to fail.
            std::vector<uint8_t> Prg(std::min<size_t>(Game.PrgSize(), Size));
            Game.CopyPrgData(Prg.data());
            std::vector<uint8_t> Chr(std::min<size_t>(Game.ChrSize(), Size));
            Game.CopyChrData(Chr.data());
        } catch (const TRomloomError& Error) {
            Require(std::string(Error.what()).starts_with("Stream read error: the file holds "),
                    "short data message");
            return;
        }
        Require(false, "copying from a short file fails");
    }
    std::vector<uint8_t> Prg(Game.PrgSize()), Chr(Game.ChrSize());
    Game.CopyPrgData(Prg.data());
    Game.CopyChrData(Chr.data());
    Require(std::equal(Prg.begin(), Prg.end(), Data + 16), "PRG follows the header");
    Require(std::equal(Chr.begin(), Chr.end(), Data + 16 + Prg.size()), "CHR follows the PRG");
    // The 6502 reset vector sits four bytes before the end of PRG, low byte first. For 0x4000
    // bytes of PRG that is input offset 0x400C. An empty PRG is skipped because the offset would
    // fall inside the header.
    if (Game.PrgSize() >= 4) {
        size_t At = 16 + Game.PrgSize() - 4;
        Require(Game.ResetAddr() == (Data[At] | (Data[At + 1] << 8)), "reset vector");
    }
}

// Takes a new builder for each input, so the table starts empty: game 0 is the one just
// registered, and a size of 0 shows that a failure left nothing behind.
void CheckRegistration(const TNesGame& Game) {
    TRomloom Rom(BuildMachine(0));
    try {
        Rom.RegisterGame(Game, "FUZZ", 0, true);
    } catch (const TRomloomError&) {
        Require(!Game.HoldsAnnouncedData(), "only a short game fails to register");
        Require(Rom.Input().Games.size() == 0, "a failed registration leaves the table as it was");
        return;
    }
    const TGameInfo& Info = Rom.Input().Games[0];
    Require(Info.PrgSize == Game.PrgSize() && Info.ChrSize == Game.ChrSize(), "registered sizes");
    std::vector<uint8_t> Prg(Info.PrgSize), Chr(Info.ChrSize);
    Info.Source.ReadData(Prg, Chr);
    std::vector<uint8_t> Expected(Game.PrgBytes().begin(), Game.PrgBytes().end());
    Require(Prg == Expected, "registered PRG data");
    // The table is expected to keep the low eight bits, so mapper 260 (0x104) is registered as 4.
    Require(Info.Mapper == (Game.Mapper() & 0xFF), "registered mapper");
}

// Loads the same bytes as headerless data, with fixed values passed in by the caller. Any input
// without a header must load, however short, and one with a header must be refused.
void CheckStream(const uint8_t* Data, size_t Size) {
    TNesGame Game;
    try {
        Game.LoadFromStream(std::vector<uint8_t>(Data, Data + Size), 0x8000, 0x2000, 1, 0);
    } catch (const TRomloomError& Error) {
        Require(std::string(Error.what()) == "nes header present", "stream message");
        Require(StartsWithHeader(Data, Size), "only a header is refused in a stream");
        return;
    }
    Require(!StartsWithHeader(Data, Size), "a stream with a header is refused");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    CheckStream(Data, Size);
    TNesGame Game;
    try {
        Game.LoadFromBytes(std::vector<uint8_t>(Data, Data + Size));
    } catch (const TRomloomError& Error) {
        const std::string Message = Error.what();
        if (Message == "trainer not supported") {
            Require(StartsWithHeader(Data, Size) && (Data[6] & 0x04), "only a trainer is refused");
            return 0;
        }
        if (Message.find("exponent-multiplier form not supported") != std::string::npos) {
            // In NES 2.0, bits 2 and 3 of byte 7 hold the value 2. Byte 9 then carries the high
            // size nibbles, PRG low and CHR high, and 0xF in either selects the exponent form.
            const bool Nes20 = StartsWithHeader(Data, Size) && (Data[7] & 0x0C) == 0x08;
            Require(Nes20 && ((Data[9] & 0x0F) == 0x0F || (Data[9] >> 4) == 0x0F),
                    "only an exponent size nibble is refused");
            return 0;
        }
        Require(Message.starts_with("nes header missing"), "loader message");
        Require(!StartsWithHeader(Data, Size), "only a missing header is refused");
        return 0;
    }
    // The converse of the checks in the handler: a load that succeeds must not have been due a
    // refusal. The header check comes first because it aborts on short input before Data[6] is
    // read.
    Require(StartsWithHeader(Data, Size), "a file without header is refused");
    Require(!(Data[6] & 0x04), "a game with a trainer is refused");
    CheckCopies(Game, Data, Size);
    CheckRegistration(Game);
    return 0;
}
