/*
 * Turns an image back into the list of games it was built from. ReadImage runs ReadAs for the
 * requested machine, which settles the image's length and header, passes the bare bytes to that
 * machine's own Read function and then decodes the option sites. The remaining functions are steps
 * those machine readers share. They depend on order: ReadGameCount bounds the count, StartGames
 * sizes Games from it, and ReadNameTable then places each name by the game index stored in its
 * entry.
 */
#include "machines/ImageReader.h"

#include "base/Error.h"
#include "machines/Catalog.h"
#include "machines/OptionSites.h"

namespace {

constexpr uint32_t HeaderLength = 16;

bool HasHeader(std::span<const uint8_t> Image) {
    return Image.size() >= 4 && Image[0] == 'N' && Image[1] == 'E' && Image[2] == 'S' &&
           Image[3] == 0x1A;
}

} // namespace

namespace {

// The length decides how the image is taken: for an 8 MiB machine, 8388608 bytes are read flat and
// 8388624 only with the header magic in front. A flat image that happens to begin with the magic
// is still read flat.
TImageContents ReadAs(uint32_t Machine, std::span<const uint8_t> Image) {
    const TMachineInfo* Info = &RequireMachine(Machine);
    TImageContents Contents;
    Contents.Machine = Machine;
    Contents.RomSize = Info->RomSize;
    if (Image.size() == uint64_t{Info->RomSize} + HeaderLength && HasHeader(Image))
        Contents.Header = true;
    else if (Image.size() != Info->RomSize)
        Fail("the image is %s long; images of %s are %s bytes (%s with header)",
             ByteCount(Image.size()).c_str(), Info->DisplayName, Grouped(Info->RomSize).c_str(),
             Grouped(Info->RomSize + HeaderLength).c_str());
    // Header must be settled by now, because RomBytes uses it to choose where the bytes start.
    TImageView View(RomBytes(Contents, Image));
    Info->Read(View, Contents);
    if (Info->OptionSites)
        Contents.Options = ReadOptionSites(View, *Info->OptionSites);
    return Contents;
}

} // namespace

TImageContents ReadImage(uint32_t Machine, std::span<const uint8_t> Image) {
    try {
        return ReadAs(Machine, Image);
    } catch (const TRomloomError& Error) {
        // An image of another machine is the likeliest mistake: name it.
        for (const TMachineInfo& Other : Machines()) {
            // An unknown machine number skips every candidate, so the first error is rethrown
            // unchanged.
            if (Other.Number == Machine || !FindMachine(Machine))
                continue;
            try {
                ReadAs(Other.Number, Image);
            } catch (const TRomloomError&) {
                continue;
            }
            // The first other machine that reads without failing is the one named.
            Fail("%s; it reads as an image of %s (machine %u)", Error.what(), Other.DisplayName,
                 Other.Number);
        }
        throw;
    }
}

// Image must be the one Contents was read from, as subspan checks no bounds. The result points
// into the caller's bytes.
std::span<const uint8_t> RomBytes(const TImageContents& Contents, std::span<const uint8_t> Image) {
    return Image.subspan(Contents.Header ? HeaderLength : 0, Contents.RomSize);
}

uint8_t MapperOfMode(uint8_t Mode, uint32_t PrgSize, uint32_t ChrSize) {
    switch (Mode) {
    case 0:
        return PrgSize > 0x8000 || ChrSize > 0x2000 ? 4 : 0;
    case 6:
        return 2;
    default:
        return Mode; // modes 1 and 3 are mappers 1 and 3
    }
}

std::string ModeName(uint8_t Mode) {
    switch (Mode) {
    case 0:
        return "NROM/MMC3";
    case 1:
        return "MMC1";
    case 3:
        return "CNROM";
    case 6:
        return "UxROM";
    default:
        return "mode " + std::to_string(Mode);
    }
}

std::optional<uint8_t> RecordedMapper(const TImageGame& Game) {
    // Other modes stop here because MapperOfMode would hand back an unknown mode, such as 5, as if
    // it were a mapper.
    if (!Game.Mode || (*Game.Mode != 1 && *Game.Mode != 3 && *Game.Mode != 6))
        return std::nullopt;
    return MapperOfMode(*Game.Mode, Game.PrgSize, Game.ChrSize);
}

void ReadNameEntry(const TImageView& Rom, TImageGame& Game, uint32_t Slot, uint32_t TableOffset,
                   uint32_t NameBase, uint32_t FirstName, uint32_t AreaSize, uint8_t Terminator) {
    uint64_t Entry = uint64_t{TableOffset} + 4ull * Slot;
    uint16_t Address = Rom.Word(Entry, "name entry");
    Game.Index = Rom.Word(Entry + 2, "name entry");
    Game.Number = Slot;
    // With FirstName 0xC464 and 2156 bytes, addresses 0xC464 to 0xCCCF pass. The sum is taken in
    // 64 bits so that it cannot wrap.
    if (Address < FirstName || Address >= uint64_t{FirstName} + AreaSize)
        Fail("name of menu slot %u ($%04X) lies outside the name area", Slot + 1, Address);
    uint64_t End = uint64_t{NameBase} + FirstName + AreaSize;
    Game.Name.clear();
    for (uint64_t At = uint64_t{NameBase} + Address;; ++At) {
        // Tested before each read, so a name without a terminator cannot run on into the table
        // behind the area.
        if (At >= End)
            Fail("name of menu slot %u runs past the end of the name area", Slot + 1);
        uint8_t c = Rom.Byte(At, "name text");
        if (c == Terminator)
            break;
        Game.Name += char(c);
    }
}

void StartGames(TImageContents& Contents, uint32_t Count) {
    Contents.GameCount = Count;
    Contents.Games.resize(Count);
    for (uint32_t i = 0; i < Count; ++i)
        Contents.Games[i].Index = Contents.Games[i].Number = i;
}

void ReadNameTable(const TImageView& Rom, std::vector<TImageGame>& Games, uint32_t Count,
                   uint32_t TableOffset, uint32_t NameBase, uint32_t FirstName, uint32_t AreaSize) {
    for (uint32_t Slot = 0; Slot < Count; ++Slot) {
        // The entry is read into a scratch game because its Index is known only afterwards. If two
        // slots name one game, the later slot wins.
        TImageGame Entry;
        ReadNameEntry(Rom, Entry, Slot, TableOffset, NameBase, FirstName, AreaSize, 0xFF);
        if (Entry.Index >= Games.size())
            Fail("name entry of menu slot %u names game %u, past the menu's last game %u", Slot + 1,
                 Entry.Index + 1, uint32_t(Games.size()));
        Games[Entry.Index].Number = Entry.Number;
        Games[Entry.Index].Name = Entry.Name;
    }
}

// Contents.Machine must be a known number, since the lookup is dereferenced unchecked; ReadAs
// ensures that.
uint32_t ReadGameCount(const TImageView& Rom, const TImageContents& Contents, uint32_t Offset) {
    uint32_t Count = Rom.Word(Offset, "game count");
    uint32_t MaxGames = FindMachine(Contents.Machine)->MaxGames;
    if (Count > MaxGames)
        Fail("game count %u (at 0x%X) is out of range: this menu lists at most %u games", Count,
             Offset, MaxGames);
    return Count;
}

void CheckGameData(const TImageView& Rom, const TImageGame& Game) {
    if (!Rom.Holds(Game.PrgAddr, Game.PrgSize))
        Fail("game %u: its PRG data (0x%X bytes at 0x%X) lies outside the image", Game.Index + 1,
             Game.PrgSize, Game.PrgAddr);
    if (!Rom.Holds(Game.ChrAddr, Game.ChrSize))
        Fail("game %u: its CHR data (0x%X bytes at 0x%X) lies outside the image", Game.Index + 1,
             Game.ChrSize, Game.ChrAddr);
}
