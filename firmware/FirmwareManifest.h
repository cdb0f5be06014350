#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

// The small text file an import writes beside one machine's chunks: which
// files make up the set, their lengths and SHA-256 digests, the digest of the
// dump they came from and when. A set whose files do not match it is
// incomplete and must not be built from.
struct TManifestChunk {
    std::string File; // e.g. "M01_00060000.bin"
    uint64_t Length = 0;
    std::string Sha256; // 64 lower-case hexadecimal digits
};

struct TFirmwareManifest {
    uint32_t Machine = 0;
    std::string DumpSha256;
    std::string Time;      // UTC, e.g. "2026-12-21T13:20:05Z"
    bool Complete = false; // false while an import is renaming its files into place
    std::vector<TManifestChunk> Chunks;

    const TManifestChunk* Find(const std::string& File) const;
};

// "M01.manifest" for prefix "M01".
std::string ManifestFileName(const std::string& Prefix);

std::vector<uint8_t> FormatManifest(const TFirmwareManifest& Manifest);
// Empty when the bytes are not a manifest this program wrote.
std::optional<TFirmwareManifest> ParseManifest(std::span<const uint8_t> Bytes);
