// Firmware manifests as a store holds them: the input is the manifest beside
// machine 0's chunks, either its own bytes or the set's true manifest with a
// few bytes changed. A manifest that parses formats and parses back the
// same; a chunk reads only when the manifest does not list it or lists its
// true length and digest, and the status agrees with what a read gives.
#include "FuzzFiles.h"

#include "base/Checksums.h"
#include "base/Error.h"
#include "firmware/ChunkStore.h"
#include "firmware/Firmware.h"
#include "firmware/FirmwareManifest.h"
#include "machines/Catalog.h"
#include "support/Fixtures.h"

#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

constexpr uint32_t Machine = 0;

fs::path StoreFolder() {
    return FuzzFolder() / "store";
}

const TSyntheticFirmware& Firmware() {
    static const TSyntheticFirmware Chunks(Machine);
    return Chunks;
}

std::vector<uint8_t> TrueManifest() {
    TFirmwareManifest Manifest;
    Manifest.Machine = Machine;
    Manifest.Complete = true;
    Manifest.Time = "2026-12-21T13:20:05Z";
    Manifest.DumpSha256 = std::string(64, '0');
    for (const auto& [Name, Bytes] : Firmware().Chunks())
        Manifest.Chunks.push_back({Name + ".bin", Bytes.size(), Sha256Hex(Bytes)});
    return FormatManifest(Manifest);
}

std::vector<uint8_t> ManifestOf(TFuzzInput& In) {
    if (In.Byte() & 1)
        return In.Bytes(In.Word());
    std::vector<uint8_t> Bytes = TrueManifest();
    for (int Changes = In.Byte() % 4; Changes > 0; --Changes) {
        size_t At = In.Word() % (Bytes.size() + 1);
        uint8_t How = In.Byte() % 3;
        if (How == 0 && At < Bytes.size())
            Bytes[At] = In.Byte();
        else if (How == 1)
            Bytes.insert(Bytes.begin() + long(At), In.Byte());
        else if (At < Bytes.size())
            Bytes.erase(Bytes.begin() + long(At));
    }
    return Bytes;
}

bool Same(const TFirmwareManifest& A, const TFirmwareManifest& B) {
    if (A.Machine != B.Machine || A.Complete != B.Complete || A.Time != B.Time ||
        A.DumpSha256 != B.DumpSha256 || A.Chunks.size() != B.Chunks.size())
        return false;
    for (size_t i = 0; i < A.Chunks.size(); ++i)
        if (A.Chunks[i].File != B.Chunks[i].File || A.Chunks[i].Length != B.Chunks[i].Length ||
            A.Chunks[i].Sha256 != B.Chunks[i].Sha256)
            return false;
    return true;
}

// The first chunk as the input shapes it: its file, a folder, a dangling
// link, a link to its bytes elsewhere, a named pipe, or missing. True when it
// is its own file.
bool ShapeFirstChunk(TFuzzInput& In) {
    const auto& [Name, Bytes] = *Firmware().Chunks().begin();
    fs::path File = StoreFolder() / (Name + ".bin");
    std::error_code Ignored;
    fs::remove_all(File, Ignored);
    uint8_t Shape = In.Byte() % 8;
    switch (Shape) {
    case 1:
        fs::create_directory(File);
        break;
    case 2:
        fs::create_symlink(FuzzFolder() / "nowhere", File);
        break;
    case 3:
        WriteFuzzFile(FuzzFolder() / "elsewhere.bin", Bytes);
        fs::create_symlink(FuzzFolder() / "elsewhere.bin", File);
        break;
    case 4:
        ::mkfifo(File.c_str(), 0600);
        break;
    case 5:
        break;
    default:
        WriteFuzzFile(File, Bytes);
        break;
    }
    return Shape == 0 || Shape >= 6 || Shape == 3;
}

void CheckStore(const std::optional<TFirmwareManifest>& Parsed, bool FirstIsFile) {
    TChunkStore Store({StoreFolder()});
    bool First = true;
    for (const auto& [Name, Bytes] : Firmware().Chunks()) {
        auto Location = Store.Locate(Name);
        bool IsFile = !First || FirstIsFile;
        First = false;
        if (!IsFile) {
            Require(!Location || !Location->Problem.empty() || Location->IsBuiltIn(),
                    "a chunk that is no file is not used");
            continue;
        }
        Require(Location.has_value(), "a chunk in the folder is found");
        bool Read = false;
        try {
            Read = TChunkStore::Read(*Location) == Bytes;
        } catch (const TRomloomError&) {
        }
        const TManifestChunk* Listed = Parsed ? Parsed->Find(Name + ".bin") : nullptr;
        bool Matches = Listed && Listed->Length == Bytes.size() &&
                       Listed->Sha256 == Sha256Hex(Bytes) && Parsed->Complete;
        if (Parsed && !Listed)
            continue; // a set that does not list it leaves it to the folder
        Require(Read == Matches, "a listed chunk reads exactly when it matches");
    }
    for (const TChunkStatus& Status : FirmwareStatus(Machine, Store))
        if (Status.Usable())
            Require(Status.Problem.empty(), "a usable chunk has no problem");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    UseFuzzFolder();
    fs::create_directories(StoreFolder());
    Firmware().WriteTo(StoreFolder());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    TFuzzInput In(Data, Size);
    std::vector<uint8_t> Bytes = ManifestOf(In);
    std::optional<TFirmwareManifest> Parsed = ParseManifest(Bytes);
    if (Parsed) {
        std::optional<TFirmwareManifest> Again = ParseManifest(FormatManifest(*Parsed));
        Require(Again && Same(*Parsed, *Again), "a manifest formats and parses back the same");
    }
    WriteFuzzFile(StoreFolder() / ManifestFileName(ChunkPrefix(Machine)), Bytes);
    bool FirstIsFile = ShapeFirstChunk(In);
    CheckStore(Parsed, FirstIsFile);
    return 0;
}
