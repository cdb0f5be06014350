/*
 * Turns a located chunk into bytes, or into an error that says whether importing again helps.
 * ReadChunkData allocates Location.Size bytes and has ReadChunkInto fill them from the built-in
 * span or the file. A recorded problem and a digest mismatch both leave through ChunkFailure.
 */
#include "builder/ChunkSource.h"

#include "base/Error.h"
#include "base/Checksums.h"
#include "platform/Files.h"
#include "platform/Paths.h"

#include <algorithm>

std::string TChunkLocation::Origin() const {
    return IsBuiltIn() ? std::string("built-in") : Utf8FromPath(File);
}

namespace {
class TNoChunks : public TChunkSource {
public:
    std::optional<TChunkLocation> Locate(const std::string&) const override { return {}; }
    const std::vector<std::filesystem::path>& Folders() const override { return FNone; }

private:
    std::vector<std::filesystem::path> FNone;
};
} // namespace

const TChunkSource& NoChunks() {
    static const TNoChunks None;
    return None;
}

TRomloomError ChunkFailure(const TChunkLocation& Location, const std::string& Message) {
    bool Mends = Location.IncompleteMachine != TRomloomError::NoMachine;
    return TRomloomError(Message, Location.IncompleteMachine,
                         Mends ? TRemedy::ImportAgain : TRemedy::None);
}

void ReadChunkInto(const TChunkLocation& Location, uint8_t* Data) {
    // Tested before the source is chosen, so a chunk marked unusable is neither copied nor opened.
    if (!Location.Problem.empty())
        throw ChunkFailure(Location, Location.Problem);
    if (Location.IsBuiltIn()) {
        std::copy(Location.BuiltIn.begin(), Location.BuiltIn.end(), Data);
        return;
    }
    ReadFileInto(Location.File, Data, Location.Size);
    // The digest is taken over the bytes already in Data, so after a mismatch the caller's buffer
    // holds the rejected content.
    if (!Location.Sha256.empty() &&
        Sha256Hex(std::span<const uint8_t>(Data, Location.Size)) != Location.Sha256)
        throw ChunkFailure(Location, Location.Mismatch);
}

std::vector<uint8_t> ReadChunkData(const TChunkLocation& Location) {
    std::vector<uint8_t> Data(Location.Size);
    ReadChunkInto(Location, Data.data());
    return Data;
}
