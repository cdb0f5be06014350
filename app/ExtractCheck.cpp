/*
 * Tests an extracted game list by building it again and comparing the result with the image it
 * came from. The build takes its firmware chunks from that same image, so a difference points at
 * the games, options or layout. When the first build differs, the list options that change the
 * build are dropped, the list file is rewritten and the build is repeated. What still differs is
 * reported with its first offset and what the image holds there.
 */
#include "app/ExtractCheck.h"

#include "app/Build.h"
#include "app/GameList.h"
#include "app/Games.h"
#include "builder/ChunkSource.h"
#include "builder/MenuOptions.h"
#include "machines/Catalog.h"
#include "machines/OpenMenu.h"
#include "platform/Paths.h"

#include <algorithm>
#include <memory>

namespace {

// The machine's firmware chunks cut from the image itself; every other chunk
// (test programs, pictures) is the program's own.
class TImageChunks : public TChunkSource {
public:
    TImageChunks(uint32_t Machine, std::span<const uint8_t> Rom) : FMachine(Machine), FRom(Rom) {}
    // The image's firmware chunks go first. One that would reach past the end of the image is
    // passed over, and the lookup falls back to the built-in chunks. The sum is taken in 64 bits
    // so that a large offset cannot wrap round and pass the test.
    std::optional<TChunkLocation> Locate(const std::string& Name) const override {
        for (const TChunkSpec& Chunk : FindMachine(FMachine)->Firmware)
            if (Name == Chunk.Name && uint64_t{Chunk.Offset} + Chunk.Length <= FRom.size()) {
                TChunkLocation Location;
                Location.BuiltIn = FRom.subspan(Chunk.Offset, Chunk.Length);
                Location.Size = Chunk.Length;
                return Location;
            }
        return BuiltInChunks().Locate(Name);
    }
    const std::vector<std::filesystem::path>& Folders() const override { return FNone; }

private:
    uint32_t FMachine;
    // A view, not a copy: the image bytes must outlive this object and the locations it hands out.
    std::span<const uint8_t> FRom;
    std::vector<std::filesystem::path> FNone;
};

std::vector<uint8_t> Rebuild(const TBuildInput& Input) {
    return BuildGames(Input).Image;
}

// What the image holds at Offset, for the warning.
std::string WhatIsAt(const TImageContents& Contents, uint64_t Offset) {
    // The lower bound is tested first because the unsigned subtraction would wrap below Addr. With
    // Addr 0x40000 and Size 0x8000, 0x47FFF is inside and 0x48000 is not; a Size of 0 matches
    // nothing.
    auto In = [&](uint32_t Addr, uint32_t Size) { return Offset >= Addr && Offset - Addr < Size; };
    for (const TImageGame& Game : Contents.Games) {
        if (In(Game.PrgAddr, Game.PrgSize))
            return "the PRG data of " + Game.Name;
        if (In(Game.ChrAddr, Game.ChrSize))
            return "the CHR data of " + Game.Name;
    }
    for (const TChunkSpec& Chunk : FindMachine(Contents.Machine)->Firmware)
        if (In(Chunk.Offset, Chunk.Length))
            return std::string("the firmware (chunk ") + Chunk.Name + ")";
    return "space no game uses";
}

// Takes out of Options each list value whose bytes a build writes otherwise
// than the image holds them: on the image's own firmware a value left out
// keeps the image's bytes, so one that changes the build was not ours.
std::vector<std::string> TakeOutForeignValues(TBuildInput& Input) {
    // The baseline build has all four list values unset (-1), and each value is later judged by
    // whether it alone changes that build.
    TBuildInput Bare = Input;
    TMenuOptions& None = Bare.Options;
    None.ListX = None.ListY = None.ListW = None.ListH = -1;
    std::vector<uint8_t> Plain = Rebuild(Bare);
    struct TValue {
        const char* Option;
        int32_t TMenuOptions::*Field;
    };
    const TValue Values[] = {{"--list-x", &TMenuOptions::ListX},
                             {"--list-y", &TMenuOptions::ListY},
                             {"--list-w", &TMenuOptions::ListW},
                             {"--list-h", &TMenuOptions::ListH}};
    std::vector<std::string> LeftOut;
    for (const TValue& Value : Values) {
        if (Input.Options.*Value.Field < 0)
            continue;
        // Starting from Bare each time keeps the values from hiding each other's effect. This
        // costs one more build per value that is set.
        TBuildInput One = Bare;
        One.Options.*Value.Field = Input.Options.*Value.Field;
        if (Rebuild(One) != Plain) {
            // Input is changed in place, so the caller's next build and the rewritten list both go
            // without the value.
            Input.Options.*Value.Field = -1;
            LeftOut.push_back(Value.Option);
        }
    }
    return LeftOut;
}

// The list's lines with Options as its options line.
void RewriteOptions(const std::filesystem::path& ListFile, const TMenuOptions& Options) {
    std::vector<std::string> Lines = ReadGameList(ListFile);
    // An options line counts only as the first line. It is removed before the new one goes in, so
    // the list never gets two.
    if (!Lines.empty() && Lines[0].starts_with(OptionsLinePrefix))
        Lines.erase(Lines.begin());
    // A line that is just the prefix carries no option, so none is inserted.
    if (std::string Line = OptionsLine(Options); Line != OptionsLinePrefix)
        Lines.insert(Lines.begin(), Line);
    WriteGameList(ListFile, Lines);
}

} // namespace

TRebuildCheck CheckExtraction(const TImageContents& Contents, std::span<const uint8_t> Image,
                              const std::filesystem::path& ListFile) {
    std::span<const uint8_t> Rom = RomBytes(Contents, Image);
    TGameSources Sources;
    Sources.ListFile = Utf8FromPath(ListFile);
    // The games come from the list file on disk, so the check covers what a later build from that
    // file would read.
    TGatheredGames Gathered = GatherGames(Sources, Contents.Machine);
    TBuildInput Input;
    Input.Machine = Contents.Machine;
    Input.Chunks = std::make_shared<TImageChunks>(Contents.Machine, Rom);
    Input.Options = Gathered.ListOptions.Options;
    Input.Games = std::move(Gathered.Games);

    TRebuildCheck Check;
    std::vector<uint8_t> Built = Rebuild(Input);
    // Comparing with both ends given makes a difference in length count too. A first build that
    // matches leaves the list file untouched.
    if (!std::equal(Built.begin(), Built.end(), Rom.begin(), Rom.end())) {
        Check.LeftOut = TakeOutForeignValues(Input);
        if (!Check.LeftOut.empty()) {
            RewriteOptions(ListFile, Input.Options);
            Built = Rebuild(Input);
        }
    }
    // The comparison stops at the end of the shorter side, so Same needs both ends reached. If
    // Built were only the first 0x1000 bytes of Rom, FirstDiffer would be 0x1000.
    auto Differ = std::mismatch(Built.begin(), Built.end(), Rom.begin(), Rom.end());
    Check.Same = Differ.first == Built.end() && Differ.second == Rom.end();
    if (!Check.Same) {
        Check.FirstDiffer = uint64_t(Differ.second - Rom.begin());
        Check.Where = WhatIsAt(Contents, Check.FirstDiffer);
    }
    return Check;
}
