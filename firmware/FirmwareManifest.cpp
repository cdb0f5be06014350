/*
 * Turns the record of an imported set into lines of text and back. FormatManifest writes a fixed
 * first line, then one key with its values on each line; ParseManifest takes the keys in whatever
 * order and returns nothing when a key is unknown or a needed part is absent. Values are split at
 * white space, so a file name or time with a space in it would not survive the trip.
 */
#include "firmware/FirmwareManifest.h"

#include "base/Error.h"
#include "machines/Catalog.h"

#include <sstream>

namespace {
// ParseManifest compares the whole line, so a change here makes manifests written before it
// unreadable.
constexpr const char* FirstLine = "romloom firmware manifest 1";

bool IsDigest(const std::string& Text) {
    return Text.size() == 64 && Text.find_first_not_of("0123456789abcdef") == std::string::npos;
}
} // namespace

// The result points into Chunks, so it holds only while that vector is unchanged.
const TManifestChunk* TFirmwareManifest::Find(const std::string& File) const {
    for (const TManifestChunk& Chunk : Chunks)
        if (Chunk.File == File)
            return &Chunk;
    return nullptr;
}

std::string ManifestFileName(const std::string& Prefix) {
    return Prefix + ".manifest";
}

std::vector<uint8_t> FormatManifest(const TFirmwareManifest& Manifest) {
    std::string Text = std::string(FirstLine) + "\n";
    Text += Format("machine %u %s\n", Manifest.Machine, ChunkPrefix(Manifest.Machine).c_str());
    Text += "state " + std::string(Manifest.Complete ? "complete" : "importing") + "\n";
    Text += "imported " + Manifest.Time + "\n";
    Text += "dump-sha256 " + Manifest.DumpSha256 + "\n";
    for (const TManifestChunk& Chunk : Manifest.Chunks)
        Text += "chunk " + Chunk.File + " " + std::to_string(Chunk.Length) + " " + Chunk.Sha256 +
                "\n";
    return {Text.begin(), Text.end()};
}

std::optional<TFirmwareManifest> ParseManifest(std::span<const uint8_t> Bytes) {
    std::istringstream In(std::string(Bytes.begin(), Bytes.end()));
    std::string Line;
    if (!std::getline(In, Line) || Line != FirstLine)
        return std::nullopt;
    TFirmwareManifest Manifest;
    bool HasMachine = false, HasState = false;
    while (std::getline(In, Line)) {
        std::istringstream Fields(Line);
        std::string Key;
        Fields >> Key;
        if (Key == "machine") {
            // The prefix that FormatManifest writes after the number is left unread.
            HasMachine = bool(Fields >> Manifest.Machine);
        } else if (Key == "state") {
            std::string State;
            Fields >> State;
            HasState = State == "complete" || State == "importing";
            Manifest.Complete = State == "complete";
        } else if (Key == "imported") {
            Fields >> Manifest.Time;
        } else if (Key == "dump-sha256") {
            Fields >> Manifest.DumpSha256;
        } else if (Key == "chunk") {
            TManifestChunk Chunk;
            if (!(Fields >> Chunk.File >> Chunk.Length >> Chunk.Sha256) || !IsDigest(Chunk.Sha256))
                return std::nullopt;
            Manifest.Chunks.push_back(Chunk);
        } else if (!Key.empty()) {
            return std::nullopt;
        }
    }
    // The time and the dump's digest may be absent, and their text is not checked, unlike the
    // digest of a chunk.
    if (!HasMachine || !HasState || Manifest.Chunks.empty())
        return std::nullopt;
    return Manifest;
}
