#pragma once

#include "builder/ChunkSource.h"
#include "builder/BuildMachine.h"
#include "builder/Placement.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

class TNesGame;

// One registered game inside the builder.
struct TGameInfo {
    uint32_t Number = 0; // menu slot
    std::string Name;    // menu name, already fitted to the machine
    uint32_t PrgSize = 0;
    uint32_t ChrSize = 0;
    uint32_t PrgAddr = 0; // image offsets, set by placement
    uint32_t ChrAddr = 0;
    // The game's bytes as loaded, kept without a copy: its PRG data from
    // DataStart on, then its CHR data. Empty once dropped for room.
    std::vector<uint8_t> Data;
    uint32_t DataStart = 0;
    std::span<const uint8_t> PrgData() const;
    std::span<const uint8_t> ChrData() const;
    bool Mirroring = false; // vertical mirroring
    bool FourScreen = false;
    uint16_t ResetAddr = 0;
    uint8_t Mapper = 0;   // low 8 bits of the mapper number
    uint16_t FileMapper = 0; // the whole number the file holds (12 bits in NES 2.0)
    bool Visible = false; // false for built-in programs
    std::string FileName; // empty for built-in programs
};

class TRomloom;
using TLogEvent = std::function<void(TRomloom& Sender, const std::string& S)>;

// One of the eight extra-character glyphs: 8 rows, bit 7 = leftmost pixel.
using TGlyph = std::array<uint8_t, 8>;
extern const std::array<TGlyph, 12> ExtraGlyphs;

// The multicart builder: options, game table, write windows and, while Make
// runs, the image. The machine profiles build the image with the primitives
// in the second half of this class.
class TRomloom {
public:
    static constexpr uint32_t MaxTableSize = 1000;

    TRomloom();
    explicit TRomloom(TBuildMachine Machine);

    // --- Front-end interface ---

    void Clear() {
        FGameCount = 0;
        FInputFiles.clear();
        FGameDataSum = 0;
        FDropGameData = false;
    }
    // Loads an iNES file and registers it as the next game.
    void AddGame(const std::filesystem::path& FileName, const std::string& Name);
    // Builds the image for the selected machine and appends it to Stream
    // (moved in when Stream is empty, so a large image is never copied).
    void Make(std::vector<uint8_t>& Stream, bool NesHeader);

    uint32_t GetMaxGameCount() const;
    uint32_t GetSupportFlags() const;
    std::string GetGameNameChars() const;
    uint32_t GetGameNameMaxLen(uint32_t GameNumber) const;

    const TLogEvent& OnLog() const { return FOnLog; }
    void SetOnLog(TLogEvent Handler) { FOnLog = std::move(Handler); }
    uint32_t Machine() const { return FMachine.Number; }
    // The machine to build for, as the machines layer describes it.
    void SetMachine(TBuildMachine Value) { FMachine = std::move(Value); }
    double RomSpaceUsed() const { return FRomSpaceUsed; }
    uint32_t SupportFlags() const { return GetSupportFlags(); }

    int32_t HackMenuGameListH() const { return FHackMenuGameListH; }
    int32_t HackMenuGameListW() const { return FHackMenuGameListW; }
    int32_t HackMenuGameListX() const { return FHackMenuGameListX; }
    int32_t HackMenuGameListY() const { return FHackMenuGameListY; }
    bool HackNoMenuGameNumbers() const { return FHackNoMenuGameNumbers; }
    bool HackNoMenuMusic() const { return FHackNoMenuMusic; }
    bool HackNoMenuBackground() const { return FHackNoMenuBackground; }
    bool HackNoMenuTitle() const { return FHackNoMenuTitle; }
    void SetHackMenuGameListH(int32_t Value) { FHackMenuGameListH = Value; }
    void SetHackMenuGameListW(int32_t Value) { FHackMenuGameListW = Value; }
    void SetHackMenuGameListX(int32_t Value) { FHackMenuGameListX = Value; }
    void SetHackMenuGameListY(int32_t Value) { FHackMenuGameListY = Value; }
    void SetHackNoMenuGameNumbers(bool Value) { FHackNoMenuGameNumbers = Value; }
    void SetHackNoMenuMusic(bool Value) { FHackNoMenuMusic = Value; }
    void SetHackNoMenuBackground(bool Value) { FHackNoMenuBackground = Value; }
    void SetHackNoMenuTitle(bool Value) { FHackNoMenuTitle = Value; }
    // Places each game's PRG and CHR in the same half of the image where one
    // address line selects the half for both (BittBoy, FC Pocket).
    void SetSameHalf(bool Value) { FSameHalf = Value; }
    // A title of the user's own for Romloom's open menu; stock firmware shows
    // its own title and ignores it (TitleIgnored() after Make).
    void SetMenuTitle(const std::string& Title) { FMenuTitle = Title; }
    const std::string& MenuTitle() const { return FMenuTitle; }
    bool TitleIgnored() const { return !FMenuTitle.empty() && !FTitleWritten; }
    bool SameHalf() const { return FSameHalf; }

    // Where LoadChunk finds firmware and built-in programs; without one, the
    // machine's built-in chunks.
    const TChunkSource& ChunkSource() const;
    void SetChunkSource(std::shared_ptr<const TChunkSource> Source) { FChunks = std::move(Source); }

    uint32_t GameCount() const { return FGameCount; }
    const TGameInfo& GameInfo(uint32_t Index) const { return FGameInfo.at(Index); }

    // Every file the last Clear, AddGame and Make calls read (games and
    // firmware chunks), so a front end never writes its output over one.
    const std::vector<std::filesystem::path>& InputFiles() const { return FInputFiles; }

    // --- Game registration ---

    void RegisterGame(TNesGame Game, const std::string& Name, uint32_t Number, bool Visible);
    // Registers a headerless built-in program.
    void AddResourceGame(const std::vector<uint8_t>& Stream, const std::string& Name,
                         uint32_t Number, bool Visible, uint32_t PrgSize, uint32_t ChrSize,
                         uint8_t Mirroring, uint16_t Mapper);
    TGameInfo& GameInfo(uint32_t Index) { return FGameInfo.at(Index); }

    // --- Image primitives for the machine profiles ---
    // Every offset counts from the first byte after the optional header. Each
    // access is checked against the image; one outside it fails the build.

    using TWindow = TWriteWindow;
    void SetWriteWindows(TWindow Window1, TWindow Window2, TWindow Window3);
    TWindow WriteWindow(int N) const;                   // N = 1, 2, 3: the room still free
    uint64_t WindowRoom() const { return FWindowRoom; } // all three, as last set
    void SetMaxGameNameSize(uint32_t Value) { FMaxGameNameSize = Value; }
    uint32_t MaxGameNameSize() const { return FMaxGameNameSize; }
    uint32_t HeaderSize() const { return FHeaderSize; }

    // Sizes the image to the header plus RomSize and fills it all with 0xFF.
    void CreateImage(uint32_t RomSize);
    // Writes the 16-byte header template at stream position 0 when a header
    // was asked for.
    void WriteHeaderTemplate(const std::array<uint8_t, 16>& Header);
    uint32_t ImageSize() const; // ROM bytes, header not counted

    uint8_t GetByte(uint32_t Offset) const;
    void PutByte(uint32_t Offset, uint8_t Value);
    void PutBytes(uint32_t Offset, std::span<const uint8_t> Bytes);
    void CopyRange(uint32_t From, uint32_t To, uint32_t Count);
    void FillRange(uint32_t Offset, int32_t Count, uint8_t Value);
    void PutWord(uint32_t Offset, uint16_t Value);
    // Writes the low 8 bits of a list option when it is 0 or greater.
    void PutOptionByte(uint32_t Offset, int32_t Option);

    void LoadChunk(const std::string& Name, uint32_t Offset);
    // Counts a located chunk's file and the manifests read to find it as inputs.
    void NoteInputs(const TChunkLocation& Location) const;
    // True when the last Make took its firmware chunks from Romloom's own open
    // menu (no folder held the machine's firmware).
    bool UsedOpenMenu() const { return !FOpenMenuChunk.empty(); }
    // Reads a built-in program chunk (e.g. "M03_TEST") whole.
    std::vector<uint8_t> ReadChunk(const std::string& Name) const;

    uint32_t StoreData(std::span<const uint8_t> Data, uint32_t Count);
    uint32_t NextSmallerSize(uint32_t Bound) const;
    // Places every registered game's blocks where the placement planner says.
    void StoreGameData();

    void WriteNameTable(uint32_t TableOffset, uint32_t NameBase, uint32_t FirstName);
    void BlankRleData(uint32_t Offset);
    void InstallGlyph(uint32_t CharMap, uint32_t Patterns, uint8_t Char, uint8_t Tile,
                      const TGlyph& Glyph, uint8_t Layout);

    // The raw image, header included (tests and the test-image patch).
    const std::vector<uint8_t>& Stream() const { return FStream; }

private:
    void Log(const std::string& Text);
    uint8_t* At(uint32_t Offset, uint64_t Count, const char* What);
    const uint8_t* At(uint32_t Offset, uint64_t Count, const char* What) const;
    void RunProfile();
    void SetWriteAddresses(const TWriteWindows& Windows); // the windows' next free offsets
    void ComputeSpaceUsed();
    void WriteMenuTitle();

    uint32_t FWriteAddr1 = 0, FMaxWriteAddr1 = 0;
    uint32_t FWriteAddr2 = 0, FMaxWriteAddr2 = 0;
    uint32_t FWriteAddr3 = 0, FMaxWriteAddr3 = 0;
    uint32_t FMaxGameNameSize = 0;
    std::vector<uint8_t> FStream;
    double FRomSpaceUsed = 0.0;
    uint32_t FHeaderSize = 0;
    uint32_t FGameCount = 0;
    std::vector<TGameInfo> FGameInfo;
    TBuildMachine FMachine;
    TLogEvent FOnLog;
    int32_t FHackMenuGameListH = -1;
    int32_t FHackMenuGameListW = -1;
    bool FHackNoMenuMusic = false;
    bool FHackNoMenuBackground = false;
    bool FHackNoMenuGameNumbers = false;
    int32_t FHackMenuGameListX = -1;
    int32_t FHackMenuGameListY = -1;
    bool FHackNoMenuTitle = false;
    bool FSameHalf = false;
    std::string FMenuTitle;
    bool FTitleWritten = false;
    std::shared_ptr<const TChunkSource> FChunks;
    std::string FOpenMenuChunk;       // first firmware chunk of this Make that was ours
    std::string FFirmwareFolderChunk; // first one that came from a folder
    mutable std::vector<std::filesystem::path> FInputFiles; // mutable: ReadChunk is const
    // The PRG and CHR bytes AddGame registered; once they exceed the room of
    // the machine's windows, no game's data is kept any more: placement, which
    // can only fail then, places the blocks without copying them.
    uint64_t FGameDataSum = 0;
    bool FDropGameData = false;
    uint64_t FWindowRoom = 0;
};
