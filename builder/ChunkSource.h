#pragma once

#include "base/Error.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

// Where a chunk was found: a file in a folder, or the program's own data.
struct TChunkLocation {
    std::filesystem::path File; // empty for a built-in chunk
    std::span<const uint8_t> BuiltIn;
    uint64_t Size = 0;
    // Set when the chunk is there but cannot be used (a folder, a named pipe,
    // a dangling link, a file that cannot be read, a folder that cannot be
    // searched, a set that does not match its manifest): the message to show.
    std::string Problem;
    // The machine whose firmware set is incomplete, or 0xFFFFFFFF: importing
    // its firmware again mends it.
    uint32_t IncompleteMachine = 0xFFFFFFFF;
    // The digest the set's manifest gives the file, checked on every read,
    // and the message a mismatch fails with.
    std::string Sha256;
    std::string Mismatch;
    // The manifests read on the way: files the build reads too.
    std::vector<std::filesystem::path> Manifests;

    bool IsBuiltIn() const { return File.empty(); }
    std::string Origin() const; // the file's path, or "built-in"
};

// Where the builder finds firmware chunks and built-in programs by name. The
// firmware layer's chunk store looks in folders first; the machines layer
// serves the chunks compiled into the program.
// What a source holds while a build reads from it; dropping it lets go.
class TChunkReading {
public:
    virtual ~TChunkReading() = default;
};

class TChunkSource {
public:
    virtual ~TChunkSource() = default;
    virtual std::optional<TChunkLocation> Locate(const std::string& Name) const = 0;
    // The folders searched before the built-in chunks, in order.
    virtual const std::vector<std::filesystem::path>& Folders() const = 0;
    // True when the user named the folders to build from: a firmware chunk
    // missing there is an error, never a cue for the open menu.
    virtual bool FoldersNamed() const { return false; }
    // Keeps what is located and read while the result lives to one firmware
    // set (the chunk store locks its folders); nothing to hold by default.
    virtual std::unique_ptr<TChunkReading> HoldForReading() const { return nullptr; }
};

// A source that holds no chunk at all.
const TChunkSource& NoChunks();

// The failure of a located chunk that cannot be used, with Message; when
// importing the machine's firmware again mends it, it names that machine and
// carries TRemedy::ImportAgain.
TRomloomError ChunkFailure(const TChunkLocation& Location, const std::string& Message);

// Copies a located chunk into Data, which holds Location.Size bytes. Fails
// with Location.Problem, or when the bytes read do not match the set's
// manifest.
void ReadChunkInto(const TChunkLocation& Location, uint8_t* Data);
std::vector<uint8_t> ReadChunkData(const TChunkLocation& Location);

// The chunks compiled into the program (pictures, test programs, open menus),
// every one of them, whatever a build may use.
std::span<const uint8_t> BuiltInChunk(const std::string& Name);
std::vector<std::string> BuiltInChunkNames();
