#pragma once

#include "builder/BuildMachine.h"
#include "builder/ChunkSource.h"
#include "builder/ImageBuilder.h"
#include "builder/ImageInput.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

class TRomloom;
using TLogEvent = std::function<void(TRomloom& Sender, const std::string& S)>;

// The multicart builder: the input (machine, menu options, game table) and,
// while Make runs, the image with its windows and primitives, which the
// machine profiles build it with.
class TRomloom : public TImageBuilder {
public:
    static constexpr uint32_t MaxTableSize = 1000;

    TRomloom();
    explicit TRomloom(TBuildMachine Machine);

    // --- Front-end interface ---

    void Clear() {
        FInput.Games.clear();
        FInputFiles.clear();
    }
    // Reads an iNES file's header and registers it as the next game; its data
    // is read when placement puts it into the image.
    void AddGame(const std::filesystem::path& FileName, const std::string& Name);
    // Builds the image for the selected machine and appends it to Stream
    // (moved in when Stream is empty, so a large image is never copied).
    void Make(std::vector<uint8_t>& Stream, bool NesHeader);

    const TLogEvent& OnLog() const { return FOnLog; }
    void SetOnLog(TLogEvent Handler) { FOnLog = std::move(Handler); }
    // What the image is made of: the machine, its menu options and the games.
    const TImageInput& Input() const { return FInput; }
    TImageInput& Input() { return FInput; }
    // After Make: the share of the image in use, in percent.
    double RomSpaceUsed() const { return FRomSpaceUsed; }
    // After Make: a title was asked for, but stock firmware shows its own.
    bool TitleIgnored() const { return !FInput.Options.Title.empty() && !FTitleWritten; }

    // Where LoadChunk finds firmware and built-in programs; without one, the
    // machine's built-in chunks.
    const TChunkSource& ChunkSource() const;
    void SetChunkSource(std::shared_ptr<const TChunkSource> Source) { FChunks = std::move(Source); }

    // Every file the last Clear, AddGame and Make calls read (games and
    // firmware chunks), so a front end never writes its output over one.
    const std::vector<std::filesystem::path>& InputFiles() const { return FInputFiles; }

    // --- Game registration ---

    void RegisterGame(TNesGame Game, const std::string& Name, uint32_t Number, bool Visible);
    // Registers a headerless built-in program.
    void AddResourceGame(const std::vector<uint8_t>& Stream, const std::string& Name,
                         uint32_t Number, bool Visible, uint32_t PrgSize, uint32_t ChrSize,
                         uint8_t Mirroring, uint16_t Mapper);

    // --- Chunks and placement (the image primitives are TImageBuilder's) ---

    void LoadChunk(const std::string& Name, uint32_t Offset);
    // Counts a located chunk's file and the manifests read to find it as inputs.
    void NoteInputs(const TChunkLocation& Location) const;
    // True when the last Make took its firmware chunks from Romloom's own open
    // menu (no folder held the machine's firmware).
    bool UsedOpenMenu() const { return !FOpenMenuChunk.empty(); }
    // Reads a built-in program chunk (e.g. "M03_TEST") whole.
    std::vector<uint8_t> ReadChunk(const std::string& Name) const;

    // Places a block of Count bytes in the first window with room for it,
    // aligned to its length, and returns its offset.
    uint32_t StoreData(uint32_t Count);
    uint32_t NextSmallerSize(uint32_t Bound) const;
    // Places every registered game's blocks where the placement planner
    // says, then reads the games into place.
    void StoreGameData();

    void WriteNameTable(uint32_t TableOffset, uint32_t NameBase, uint32_t FirstName);

private:
    void Log(const std::string& Text);
    void ComputeSpaceUsed();
    void ReadGameData();
    void WriteMenuTitle();

    TImageInput FInput;
    double FRomSpaceUsed = 0.0;
    TLogEvent FOnLog;
    bool FTitleWritten = false;
    std::shared_ptr<const TChunkSource> FChunks;
    std::string FOpenMenuChunk;       // first firmware chunk of this Make that was ours
    std::string FFirmwareFolderChunk; // first one that came from a folder
    mutable std::vector<std::filesystem::path> FInputFiles; // mutable: ReadChunk is const
};
