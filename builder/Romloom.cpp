/*
 * Gathers the games of a multicart and turns them into one image. AddGame and AddResourceGame both
 * end in RegisterGame, which keeps each game's sizes, header facts and data source. Make then
 * passes the builder to the selected machine's Profile function, and the finished image has to be
 * in FStream when that returns. StoreData and StoreGameData draw on the same three write windows,
 * and ComputeSpaceUsed takes what is left in them as free room. A game's data is read only after
 * its addresses are set.
 */
#include "builder/Romloom.h"

#include "base/Error.h"
#include "builder/NesGame.h"
#include "builder/MenuTitle.h"
#include "platform/Paths.h"

#include <algorithm>

TRomloom::TRomloom() = default;

TRomloom::TRomloom(TBuildMachine Machine) : TRomloom() {
    FInput.Machine = std::move(Machine);
}

void TRomloom::Log(const std::string& Text) {
    if (FOnLog)
        FOnLog(*this, Text);
}

void TRomloom::AddGame(const std::filesystem::path& FileName, const std::string& Name) {
    uint32_t Index = uint32_t(FInput.Games.size());
    if (Index >= FInput.Machine.MaxGames) {
        TRomloomError Error("maximum game count reached");
        Error.SetGame(Index);
        throw Error;
    }
    // Noted before the load, so a file that fails to load still counts as an input.
    FInputFiles.push_back(FileName);
    ForGame(Index, [&] {
        TNesGame Game;
        Game.LoadHeaderFromFile(FileName);
        RegisterGame(std::move(Game), Name, Index, true);
    });
    // Set here because RegisterGame, shared with built-in programs, gets no path; back() is the
    // entry it has just appended.
    FInput.Games.back().FileName = Utf8FromPath(FileName);
}

void TRomloom::RegisterGame(TNesGame Game, const std::string& Name, uint32_t Number, bool Visible) {
    // Clear, AddGame and Make never go past the largest machine's count;
    // refuse rather than grow without bound if a caller gets that wrong.
    if (FInput.Games.size() >= MaxTableSize)
        throw TRomloomError("maximum game count reached");
    // A header may announce up to 96 MiB; a short file fails here, not when
    // placement reads it.
    if (!Game.HoldsAnnouncedData())
        throw TRomloomError(Game.ShortDataMessage());
    TGameInfo Info;
    Info.Number = Number;
    Info.Name = Name;
    Info.PrgSize = Game.PrgSize();
    Info.ChrSize = Game.ChrSize();
    Info.Mirroring = Game.Mirroring() != 0;
    Info.FourScreen = Game.FourScreen();
    Info.ResetAddr = Game.ResetAddr();
    // Only the low byte is kept here, so mapper 260 becomes 4; FileMapper keeps the full number.
    Info.Mapper = static_cast<uint8_t>(Game.Mapper() & 0xFF);
    Info.FileMapper = Game.Mapper();
    Info.Visible = Visible;
    // Must follow the getters above, as handing over the source empties the game.
    Info.Source = Game.TakeSource();
    FInput.Games.push_back(std::move(Info));
}

// Unlike AddGame, this does not check the machine's MaxGames; only RegisterGame's MaxTableSize
// limits it. The caller also chooses Number, which need not match the table index.
void TRomloom::AddResourceGame(const std::vector<uint8_t>& Stream, const std::string& Name,
                               uint32_t Number, bool Visible, uint32_t PrgSize, uint32_t ChrSize,
                               uint8_t Mirroring, uint16_t Mapper) {
    TNesGame Game;
    Game.LoadFromStream(Stream, PrgSize, ChrSize, Mirroring, Mapper);
    RegisterGame(std::move(Game), Name, Number, Visible);
}

void TRomloom::ReadGameData() {
    for (uint32_t i = 0; i < FInput.Games.size(); ++i) {
        const TGameInfo& Game = FInput.Games[i];
        ForGame(i, [&] {
            std::span<uint8_t> Prg, Chr;
            // A block of length 0 was never given an address, so its span stays empty.
            if (Game.PrgSize)
                Prg = {At(Game.PrgAddr, Game.PrgSize, "game data"), Game.PrgSize};
            if (Game.ChrSize)
                Chr = {At(Game.ChrAddr, Game.ChrSize, "game data"), Game.ChrSize};
            Game.Source.ReadData(Prg, Chr);
        });
    }
}

void TRomloom::Make(std::vector<uint8_t>& Stream, bool NesHeader) {
    if (!FInput.Machine.Profile) {
        if (FInput.Machine.Number == NoMachine)
            throw TRomloomError("no machine selected");
        Fail("machine %u is not one of the supported machines", FInput.Machine.Number);
    }
    FHeaderSize = NesHeader ? 16 : 0;
    FStream.clear();
    FOpenMenuChunk.clear();
    FFirmwareFolderChunk.clear();
    // Every chunk of this build comes from one firmware set, never two imports.
    std::unique_ptr<TChunkReading> Reading = ChunkSource().HoldForReading();
    try {
        FInput.Machine.Profile(*this);
        WriteMenuTitle();
        // The header counts too: with one, the stream must be exactly RomSize + 16 bytes.
        if (FStream.size() != uint64_t{FHeaderSize} + FInput.Machine.RomSize)
            Fail("the image of %s came out %s bytes long", FInput.Machine.DisplayName,
                 Grouped(FStream.size()).c_str());
        ComputeSpaceUsed();
    } catch (...) {
        // Swapping with a temporary gives the memory back, which clear() would not. The caller's
        // Stream is still untouched at this point.
        std::vector<uint8_t>().swap(FStream);
        throw;
    }
    if (Stream.empty())
        Stream.swap(FStream);
    else
        Stream.insert(Stream.end(), FStream.begin(), FStream.end());
    std::vector<uint8_t>().swap(FStream);
}

// The user's title goes into our open menu's title block, ended by $FF.
void TRomloom::WriteMenuTitle() {
    FTitleWritten = false;
    const std::optional<uint32_t>& Block = FInput.Machine.TitleBlock;
    if (FInput.Options.Title.empty() || !UsedOpenMenu() || !Block)
        return;
    // Set even when the title turns out to be hidden below, so TitleIgnored does not report it as
    // lost to stock firmware.
    FTitleWritten = true;
    // What No Title wrote over the block (the HKB-502 zeroes the text) stays.
    if (TitleHidden(FInput.Options, FInput.Machine))
        return;
    std::string Text = OpenMenuTitle(FInput.Options.Title, FInput.Machine.NameChars).Text;
    // Text starts two bytes into the block: a five-character title fills Block + 2 to Block + 6,
    // and $FF goes to Block + 7.
    PutBytes(*Block + 2, std::span(reinterpret_cast<const uint8_t*>(Text.data()), Text.size()));
    PutByte(*Block + 2 + uint32_t(Text.size()), 0xFF);
}

// Needs the whole image still in FStream, so Make calls it before handing the stream over. With 1
// MiB left of a 4 MiB image the result is 75; a window written to or past its end adds no free
// room.
void TRomloom::ComputeSpaceUsed() {
    auto Room = [](uint32_t Write, uint32_t Max) {
        return Max > Write ? double(Max - Write) : 0.0;
    };
    double Total = double(FStream.size() - FHeaderSize);
    double Free = Room(FWriteAddr1, FMaxWriteAddr1) + Room(FWriteAddr2, FMaxWriteAddr2) +
                  Room(FWriteAddr3, FMaxWriteAddr3);
    FRomSpaceUsed = (Total - Free) / Total * 100.0;
}

// Count must not be 0, since alignment divides by it. With a window starting at 0x9000, a block of
// 0x8000 goes to 0x10000 and the window moves on to 0x18000; the gap before the block is not
// offered again.
uint32_t TRomloom::StoreData(uint32_t Count) {
    TWriteWindows Windows = {WriteWindow(1), WriteWindow(2), WriteWindow(3)};
    std::optional<uint32_t> Offset = FirstFit(Windows, Count);
    if (!Offset)
        throw TRomloomError("not enough room to store prg/chr data");
    At(*Offset, Count, "game data");
    // FirstFit moved only the local copy, so a throw before this line leaves the real windows as
    // they were.
    SetWriteAddresses(Windows);
    return *Offset;
}

// Feeding each result back in as Bound walks the distinct block lengths downwards: 0x8000, 0x2000,
// then 0 when none is left.
uint32_t TRomloom::NextSmallerSize(uint32_t Bound) const {
    uint32_t Best = 0;
    for (uint32_t i = 0; i < FInput.Games.size(); ++i) {
        for (uint32_t Size : {FInput.Games[i].PrgSize, FInput.Games[i].ChrSize})
            if (Size < Bound && Size > Best)
                Best = Size;
    }
    return Best;
}

// Places each block where the plan puts it, then reads the games into place;
// the build fails at the first refused game, after the blocks placed before
// it, as first fit would.
void TRomloom::StoreGameData() {
    std::vector<TPlanGame> Games(FInput.Games.size());
    for (uint32_t i = 0; i < FInput.Games.size(); ++i)
        Games[i] = {FInput.Games[i].PrgSize, FInput.Games[i].ChrSize};
    // A Half of 0, from the option or the machine, makes the planner use plain first fit.
    uint32_t Half = FInput.Options.SameHalf ? FInput.Machine.SharedLineHalf : 0;
    TPlacementPlan Plan =
        PlanPlacement({WriteWindow(1), WriteWindow(2), WriteWindow(3)}, Games, Half);
    // Runs one step past the last block, so a refusal met after all placed blocks is still raised:
    // with three blocks and Before at 3, it throws at k = 3.
    for (size_t k = 0; k <= Plan.Blocks.size(); ++k) {
        if (!Plan.Refusals.empty() && Plan.Refusals.front().Before == k) {
            const TPlanRefusal& First = Plan.Refusals.front();
            ForGame(First.Game, [&] { throw TRomloomError(Plan.Message(First)); });
        }
        if (k == Plan.Blocks.size())
            break;
        const TPlacedBlock& Block = Plan.Blocks[k];
        TGameInfo& Game = FInput.Games[Block.Game];
        ForGame(Block.Game, [&] {
            At(Block.Offset, Block.Size, "game data");
            (Block.Chr ? Game.ChrAddr : Game.PrgAddr) = Block.Offset;
            Log(Format("%.6X %.6X %s ", Block.Offset, Block.Size, Block.Chr ? "CHR" : "PRG") +
                Game.Name);
        });
    }
    // Hands the remaining room to later StoreData calls and to ComputeSpaceUsed.
    SetWriteAddresses(Plan.Windows);
    ReadGameData();
}

// Writes names back to back from NameBase + FirstName, each ended by $FF. A five-letter name at p
// = 0x10 puts the next at 0x16.
void TRomloom::WriteNameTable(uint32_t TableOffset, uint32_t NameBase, uint32_t FirstName) {
    uint32_t p = FirstName;
    for (uint32_t i = 0; i < FInput.Games.size(); ++i) {
        const TGameInfo& Game = FInput.Games[i];
        // The slot comes from Number, while the entry holds the table index i; slot 3 lies 12
        // bytes in. The sum is 64-bit so that an overflow is caught instead of wrapping.
        uint64_t Entry = uint64_t{TableOffset} + 4ull * Game.Number;
        if (Entry > 0xFFFFFFFF)
            Fail("name table entry of slot %u lies outside the image", Game.Number);
        const uint8_t EntryBytes[] = {uint8_t(p), uint8_t(p >> 8), uint8_t(i), uint8_t(i >> 8)};
        PutBytes(uint32_t(Entry), EntryBytes);
        // The limit counts from FirstName, not NameBase, and includes the $FF.
        if (uint64_t{p - FirstName} + Game.Name.size() + 1 > FMaxGameNameSize)
            ForGame(i, [] { throw TRomloomError("not enough room to store game name"); });
        uint64_t Text = uint64_t{NameBase} + p;
        if (Text + Game.Name.size() + 1 > 0xFFFFFFFF)
            Fail("name text of slot %u lies outside the image", Game.Number);
        PutBytes(uint32_t(Text),
                 std::span(reinterpret_cast<const uint8_t*>(Game.Name.data()), Game.Name.size()));
        PutByte(uint32_t(Text + Game.Name.size()), 0xFF);
        p += uint32_t(Game.Name.size()) + 1;
    }
}
